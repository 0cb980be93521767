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


def window_bounds(helper, fixture, name):
    """The /windows bounds of the fixture's window called `name`."""
    listed = {w["id"]: w for w in helper.get_json("/windows")["windows"]}
    return listed[fixture.windows[name]]["bounds"]


def assert_near(test, image, point, colour):
    """Fails `test` unless the image's pixel at `point` is near `colour`."""
    pixel = image.getpixel(point)
    test.assertTrue(near(pixel, colour), f"{pixel} at {point} is not {colour}")
