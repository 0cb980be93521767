"""The live preview under Wine: while a poller keeps the viewer active, the /preview-stream
WebSocket delivers the current preview and then each changed one, with consecutive sequence
numbers, as the fixture's Blank window changes colour."""

import base64
import hashlib
import json
import os
import socket
import struct
import threading
import time
import unittest


from image_checks import decode, near
from wine_harness import FixtureHelperTestCase

BLUE = (0, 0, 255)
YELLOW = (255, 255, 0)
# Blank covers (100, 500)-(300, 600) of the 1920 x 1080 screen; the preview is 1280 wide.
BLANK_CENTRE = (200, 550)
PREVIEW_SCALE = 1280 / 1920


class WebSocketClient:
    """A minimal RFC 6455 client: the upgrade, unmasked text frames from the server, Pings
    answered, masked frames to the server."""

    GUID = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"

    def __init__(self, port, path="/preview-stream", timeout=30):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=timeout)
        self.pending = b""
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nConnection: Upgrade\r\n"
                           f"Upgrade: websocket\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: {key}\r\n\r\n"
                           ).encode())
        while b"\r\n\r\n" not in self.pending:
            self._receive()
        head, self.pending = self.pending.split(b"\r\n\r\n", 1)
        lines = head.decode("latin-1").split("\r\n")
        if lines[0].split(" ")[1] != "101":
            raise AssertionError(f"upgrade refused: {lines[0]}")
        fields = {name.strip().lower(): value.strip() for name, value in (line.split(":", 1) for line in lines[1:])}
        accept = base64.b64encode(hashlib.sha1((key + self.GUID).encode()).digest()).decode()
        if fields.get("sec-websocket-accept") != accept:
            raise AssertionError(f"wrong accept key in {fields}")

    def _receive(self):
        data = self.sock.recv(1 << 20)
        if not data:
            raise ConnectionError("the server closed the connection")
        self.pending += data

    def _read(self, count):
        while len(self.pending) < count:
            self._receive()
        data, self.pending = self.pending[:count], self.pending[count:]
        return data

    def _send(self, opcode, payload):
        mask = os.urandom(4)
        length = len(payload)
        if length < 126:
            head = struct.pack("!BB", 0x80 | opcode, 0x80 | length)
        elif length < 1 << 16:
            head = struct.pack("!BBH", 0x80 | opcode, 0x80 | 126, length)
        else:
            head = struct.pack("!BBQ", 0x80 | opcode, 0x80 | 127, length)
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))

    def next_message(self):
        """The next text message as JSON."""
        message = b""
        while True:
            first, second = self._read(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack("!H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack("!Q", self._read(8))[0]
            payload = self._read(length)
            opcode = first & 0x0F
            if opcode == 0x9:
                self._send(0xA, payload)
            elif opcode == 0x8:
                raise ConnectionError("the server sent a close frame")
            elif opcode in (0x0, 0x1):
                message += payload
                if first & 0x80:
                    return json.loads(message)

    def close(self):
        try:
            self._send(0x8, struct.pack("!H", 1000))
        except OSError:
            pass
        self.sock.close()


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
