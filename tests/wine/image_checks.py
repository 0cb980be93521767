"""Reading the images of capture replies in the Wine tests."""

import base64
import io

from PIL import Image

RED = (255, 0, 0)
GREEN = (0, 255, 0)


def decode(reply):
    """The RGB image of a capture reply's JPEG."""
    image = Image.open(io.BytesIO(base64.b64decode(reply["base64"])))
    return image.convert("RGB")


def near(actual, expected, tolerance=24):
    """Whether two colours differ by at most `tolerance` in each channel (JPEG shifts them)."""
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))
