"""The capture reply path done by Python and Pillow, for comparison with capture_bench.

Usage: pillow_pipeline.py IMAGE_1080P IMAGE_2160P [MIN_SECONDS]
The images are raw BGRA files of 1920 x 1080 and 3840 x 2160 pixels. Prints one JSON object
with the median milliseconds of each figure and the minor page faults per capture; also the
live preview's work on the 3840 x 2160 frame.
"""

import base64
import io
import json
import resource
import sys
import time

from PIL import Image

MEMBER_BYTES = 4 * 1024 * 1024


def median_ms(work, min_seconds):
    work()
    times = []
    start = time.perf_counter()
    while len(times) < 5 or time.perf_counter() - start < min_seconds:
        began = time.perf_counter()
        work()
        times.append(time.perf_counter() - began)
    times.sort()
    return times[len(times) // 2] * 1000.0


def minor_faults():
    return resource.getrusage(resource.RUSAGE_SELF).ru_minflt


def frame_to_reply_body(raw, width, height):
    image = Image.frombuffer("RGB", (width, height), raw, "raw", "BGRX", 0, 1)
    jpeg = io.BytesIO()
    image.save(jpeg, "JPEG", quality=85, subsampling=0)
    reply = {
        "base64": base64.b64encode(jpeg.getvalue()).decode("ascii"),
        "captureMethod": "monitor_dxgi",
        "encodedHeight": height,
        "encodedWidth": width,
        "height": height,
        "inputDesktop": None,
        "left": 0,
        "mimeType": "image/jpeg",
        "mode": "monitor",
        "sessionLocked": None,
        "top": 0,
        "width": width,
    }
    return json.dumps(reply, separators=(",", ":"), sort_keys=True).encode("utf-8")


def preview_message(raw, width, height, sequence):
    """One live preview: the frame made from the grabbed BGRX bytes, resized to 1280 wide with the
    triangle (bilinear) filter, JPEG at quality 60 without chroma subsampling (as ours), base64,
    and the stream's message."""
    image = Image.frombuffer("RGB", (width, height), raw, "raw", "BGRX", 0, 1)
    preview_height = round(height * 1280 / width)
    small = image.resize((1280, preview_height), Image.BILINEAR)
    jpeg = io.BytesIO()
    small.save(jpeg, "JPEG", quality=60, subsampling=0)
    message = {
        "base64": base64.b64encode(jpeg.getvalue()).decode("ascii"),
        "captureMethod": "monitor_dxgi",
        "capturedAt": int(time.time() * 1000),
        "encodedHeight": preview_height,
        "encodedWidth": 1280,
        "height": height,
        "inputDesktop": None,
        "left": 0,
        "mimeType": "image/jpeg",
        "mode": "desktop",
        "previewCached": False,
        "previewSequence": sequence,
        "processId": 0,
        "sessionLocked": None,
        "title": None,
        "top": 0,
        "width": width,
        "windowId": None,
    }
    return json.dumps(message, separators=(",", ":"), sort_keys=True).encode("utf-8")


def encode_alone(image):
    jpeg = io.BytesIO()
    image.save(jpeg, "JPEG", quality=85, subsampling=0)
    return jpeg


def member_source_bytes():
    state = 1
    out = bytearray(MEMBER_BYTES // 4 * 3)
    for i in range(len(out)):
        state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
        out[i] = state >> 24
    return bytes(out)


def main():
    path_1080, path_2160 = sys.argv[1], sys.argv[2]
    min_seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 1.0
    sizes = {"1080p": (path_1080, 1920, 1080), "2160p": (path_2160, 3840, 2160)}
    results = {}
    for name, (path, width, height) in sizes.items():
        with open(path, "rb") as file:
            raw = file.read()
        results[f"reply_body_{name}_ms"] = median_ms(lambda: frame_to_reply_body(raw, width, height), min_seconds)
        image = Image.frombuffer("RGB", (width, height), raw, "raw", "BGRX", 0, 1)
        image.load()
        results[f"encode_alone_{name}_ms"] = median_ms(lambda: encode_alone(image), min_seconds)
        if name == "1080p":
            for _ in range(3):
                frame_to_reply_body(raw, width, height)
            before, runs = minor_faults(), 20
            for _ in range(runs):
                frame_to_reply_body(raw, width, height)
            results["faults_per_capture"] = (minor_faults() - before) / runs
        else:
            results["triangle_downscale_ms"] = median_ms(lambda: image.resize((1600, 900), Image.BILINEAR), min_seconds)
            results["preview_2160p_ms"] = median_ms(lambda: preview_message(raw, width, height, 1), min_seconds)
    source = member_source_bytes()
    results["base64_4mb_ms"] = median_ms(lambda: base64.b64encode(source), min_seconds)
    text = base64.b64encode(source).decode("ascii")
    results["reply_write_4mb_ms"] = median_ms(
        lambda: json.dumps({"base64": text}, separators=(",", ":")).encode("utf-8"), min_seconds)
    print(json.dumps(results))


if __name__ == "__main__":
    main()
