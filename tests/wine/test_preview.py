"""The live preview under Wine: while a poller keeps the viewer active, the /preview-stream
WebSocket delivers the current preview and then each changed one, with consecutive sequence
numbers, as the fixture's Blank window changes colour."""

import asyncio
import json
import threading
import time
import unittest

import websockets

from image_checks import decode, near
from wine_harness import FixtureHelperTestCase

BLUE = (0, 0, 255)
YELLOW = (255, 255, 0)
# Blank covers (100, 500)-(300, 600) of the 1920 x 1080 screen; the preview is 1280 wide.
BLANK_CENTRE = (200, 550)
PREVIEW_SCALE = 1280 / 1920


class WebSocketClient:
    """The preview stream, read one message at a time between the test's plain calls (clicks, the
    fixture's log): the websockets library on an event loop of its own, run while it reads."""

    def __init__(self, port, path="/preview-stream", timeout=30):
        self.timeout = timeout
        self.loop = asyncio.new_event_loop()
        # No keep-alive Pings of its own: the loop does not run between reads to see their Pongs.
        async def connect():
            return await websockets.connect(f"ws://127.0.0.1:{port}{path}", max_size=None, open_timeout=timeout,
                                            ping_interval=None)

        self.stream = self.loop.run_until_complete(connect())

    def next_message(self):
        """The next text message as JSON."""
        return json.loads(self.loop.run_until_complete(asyncio.wait_for(self.stream.recv(), self.timeout)))

    def close(self):
        self.loop.run_until_complete(self.stream.close())
        self.loop.close()


class Poller:
    """Keeps the viewer active: a POST /capture-screen-preview every half second."""

    def __init__(self, helper):
        self.helper = helper
        self.stopped = threading.Event()
        self.thread = threading.Thread(target=self._run, daemon=True)

    def _run(self):
        while not self.stopped.wait(0.5):
            self.helper.post_json("/capture-screen-preview", {})

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stopped.set()
        self.thread.join(30)


def blank_colour(preview):
    x, y = (round(c * PREVIEW_SCALE) for c in BLANK_CENTRE)
    return decode(preview).getpixel((x, y))


class PreviewStreamTest(FixtureHelperTestCase):
    def test_a_change_on_screen_arrives_as_the_next_preview(self):
        client = WebSocketClient(self.helper.port)
        self.addCleanup(client.close)
        first = client.next_message()
        self.assertEqual((first["mode"], first["previewCached"]), ("desktop", False))
        self.assertEqual(decode(first).size, (1280, 720))
        self.assertTrue(near(blank_colour(first), BLUE, tolerance=32), blank_colour(first))
        last = first["previewSequence"]

        with Poller(self.helper):
            mark = self.fixture.mark()
            x, y = BLANK_CENTRE
            self.assertTrue(self.helper.post_json("/click", {"x": x, "y": y}).json()["ok"])
            self.fixture.wait_for_event(lambda event: event.get("event") == "recoloured", after=mark,
                                        what="Blank's new colour")
            deadline = time.monotonic() + 30
            while True:
                self.assertLess(time.monotonic(), deadline, "no preview showed the change")
                preview = client.next_message()
                sequence = preview["previewSequence"]
                if sequence == last:
                    continue  # the first preview again, when it was captured for this stream
                self.assertEqual(sequence, last + 1, "previews arrive one after another")
                last = sequence
                if near(blank_colour(preview), YELLOW, tolerance=32):
                    break


if __name__ == "__main__":
    unittest.main()
