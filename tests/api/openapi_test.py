"""docs/openapi.yaml against the running helper: every route it serves is described, and every
reply (successes, worker failures, rejections) matches its description exactly."""
import asyncio
import base64
import json
import unittest

import websockets

from api_support import BROWSER, EDITOR, ApiTestCase, raw_request, request

SERVED_ROUTES = {
    ("GET", "/healthz"), ("GET", "/windows"), ("GET", "/monitors"), ("GET", "/state"),
    ("GET", "/focused-ui"), ("GET", "/capture-screen"), ("POST", "/capture-screen-preview"),
    ("GET", "/preview-stream"), ("POST", "/window-ui"), ("POST", "/capture-window"),
    ("POST", "/capture-monitor"), ("POST", "/activate-window"), ("POST", "/ui-at-point"),
    ("POST", "/click"), ("POST", "/move"), ("POST", "/drag"), ("POST", "/scroll"), ("POST", "/type"),
    ("POST", "/press-key"),
}
GET_ROUTES = sorted(path for method, path in SERVED_ROUTES if method == "GET" and path != "/preview-stream")


# (path, body, what the reply must hold besides matching the description) on the default desktop.
POST_CALLS = [
    # The refresher may store the same image first, so whether this reply is "cached" is left open.
    ("/capture-screen-preview", {}, {"previewSequence": 1}),
    ("/capture-screen-preview", {"maxWidth": 100, "quality": 95, "intervalMs": 5000}, {"mode": "desktop"}),
    ("/capture-screen-preview", [640, None, None], {"mode": "desktop"}),
    ("/window-ui", {"windowId": BROWSER}, {}),
    ("/window-ui", {}, {}),
    ("/capture-window", {"windowId": BROWSER}, {"mode": "window", "windowId": BROWSER}),
    ("/capture-window", {"windowId": "1"}, {"mode": "desktop"}),
    ("/capture-monitor", {}, {"mode": "monitor", "monitorId": "1"}),
    ("/capture-monitor", {"monitorId": "7"}, {"mode": "desktop"}),
    ("/activate-window", {"titleQuery": "BROWSER"}, {"ok": True, "windowId": BROWSER}),
    ("/activate-window", {"windowId": "1"}, {"ok": False, "error": "Window not found"}),
    ("/ui-at-point", {"x": 500, "y": 300}, {"x": 500, "y": 300}),
    ("/ui-at-point", [-5, 7, EDITOR, None], {"x": -5, "y": 7}),
    ("/click", {"x": 5, "y": 6}, {"button": "left", "doubleClick": False}),
    ("/click", [5, 6, "RIGHT", True], {"button": "right", "doubleClick": True}),
    ("/move", {"x": -10, "y": 20}, {"x": -10, "y": 20}),
    ("/drag", {"startX": 0, "startY": 0, "endX": 3, "endY": 0, "button": "middle", "steps": 1000},
     {"steps": 64, "button": "middle"}),
    ("/scroll", {"deltaY": -3}, {"x": None, "y": None}),
    ("/scroll", {"x": 10, "y": 20, "deltaY": 25}, {"deltaY": 25}),
    ("/type", {"text": "h\u00e9\U0001F600"}, {"length": 3, "method": "unicode_input"}),
    ("/press-key", {"key": " Enter "}, {"key": " Enter "}),
    ("/press-key", {"key": "Ctrl + Shift + T"}, {"chord": True}),
    ("/press-key", {"key": "f1"}, {"ok": False, "error": "Unsupported key: f1"}),
]

# One rejection per request record, in both statuses a record's body can earn.
RECORD_REJECTIONS = [
    ("/press-key", "KeyRequest", {"key": 5}, 422, "key: invalid type: integer `5`, expected a string"),
    ("/type", "TextRequest", {}, 422, "missing field `text`"),
    ("/move", "MoveRequest", {"x": 1.5, "y": 2}, 422, "x: invalid type: floating point `1.5`, expected i32"),
    ("/click", "ClickRequest", [1], 422, "invalid length 1, expected struct ClickRequest with 4 elements"),
    ("/drag", "DragRequest", {"startX": 0, "startY": 0, "endX": 1, "endY": 1, "steps": -1}, 422,
     "steps: invalid value: integer `-1`, expected u32"),
    ("/scroll", "ScrollRequest", '{"deltaY":1,"deltaY":2}', 422, "duplicate field `deltaY`"),
    ("/ui-at-point", "PointRequest", '{"x":1,"y":2} x', 400, "trailing characters"),
    ("/capture-window", "WindowRequest", {"windowId": 131088}, 422, "windowId: invalid type: integer"),
    ("/capture-monitor", "MonitorRequest", [None, None], 400, "trailing characters"),
    ("/capture-screen-preview", "PreviewRequest", {"maxWidth": 2147483648}, 422,
     "maxWidth: invalid value: integer `2147483648`, expected i32"),
    ("/activate-window", "WindowRequest", "", 400, "EOF while parsing a value"),
]


class DescriptionCoversTheRoutesTest(ApiTestCase):
    def test_the_described_routes_are_the_served_ones(self):
        described = {(method, path) for method, path in self.description.operations() if method != "HEAD"}
        self.assertEqual(described, SERVED_ROUTES)
        heads = {path for method, path in self.description.operations() if method == "HEAD"}
        self.assertEqual(heads, {path for method, path in SERVED_ROUTES if method == "GET"})

    def test_other_methods_get_405_naming_the_described_ones(self):
        for method, path in sorted(SERVED_ROUTES):
            with self.subTest(path):
                wrong = "POST" if method == "GET" else "GET"
                reply = request(self.port, wrong, path)
                self.assertEqual((reply.status, reply.body), (405, b""))
                self.assertEqual(reply.header("Allow"), ",".join(self.description.methods(path)))

    def test_undescribed_paths_get_404(self):
        for path in ("/healthz/", "/Windows", "/openapi.yaml"):
            with self.subTest(path):
                reply = request(self.port, "GET", path)
                self.assertEqual((reply.status, reply.body), (404, b""))


class RepliesMatchTheDescriptionTest(ApiTestCase):
    def test_get_routes_and_their_heads(self):
        for path in GET_ROUTES:
            with self.subTest(path):
                reply = self.call("GET", path)
                self.assertEqual(reply.status, 200)
                self.assertEqual(reply.header("Content-Type"), "application/json")
                head = self.call("HEAD", path)
                self.assertEqual((head.status, head.body), (200, b""))
        capture = self.call("GET", "/capture-screen").json()
        self.assertTrue(base64.b64decode(capture["base64"]).startswith(b"\xff\xd8"))

    def test_post_routes_succeed_and_fail_as_described(self):
        for path, body, expected in POST_CALLS:
            with self.subTest(path=path, body=body):
                reply = self.call("POST", path, body)
                self.assertEqual(reply.status, 200)
                value = reply.json()
                self.assertEqual({name: value.get(name) for name in expected}, expected)


class EmptyDesktopTest(ApiTestCase):
    """Two monitors, one of them left of the primary, no windows and no foreground window: the
    null members and the "Window not found" failures."""

    scenario = {
        "monitors": [
            {"handle": 65537, "deviceName": "\\\\.\\DISPLAY1", "primary": True,
             "bounds": {"left": 0, "top": 0, "right": 1280, "bottom": 720}},
            {"handle": 65539, "deviceName": "   ",
             "bounds": {"left": -640, "top": 0, "right": 0, "bottom": 480}},
        ],
    }

    def test_null_members_and_failures_match(self):
        self.assertEqual(self.call("GET", "/windows").json()["windows"], [])
        self.assertEqual(self.call("GET", "/state").json()["foregroundWindowId"], None)
        focused = self.call("GET", "/focused-ui").json()
        self.assertEqual((focused["focusedElement"], focused["windowElement"]), (None, None))
        monitors = self.call("GET", "/monitors").json()["monitors"]
        self.assertEqual([(m["id"], m["deviceName"], m["bounds"]["left"]) for m in monitors],
                         [("1", "\\\\.\\DISPLAY1", 0), ("2", None, -640)])
        self.assertEqual(self.call("GET", "/capture-screen").json()["left"], -640)
        not_found = {"error": "Window not found", "ok": False}
        for path, body in (("/window-ui", {}), ("/activate-window", {"titleQuery": "x"}),
                           ("/ui-at-point", {"x": 10, "y": 10})):
            with self.subTest(path):
                self.assertEqual(self.call("POST", path, body).json(), not_found)
        self.assertEqual(self.call("POST", "/capture-window", {}).json()["mode"], "desktop")
        second = self.call("POST", "/capture-monitor", {"monitorId": " 2 "}).json()
        self.assertEqual((second["monitorId"], second["deviceName"], second["left"]), ("2", None, -640))


class RejectionsMatchTheDescriptionTest(ApiTestCase):
    def test_one_rejection_per_record(self):
        for path, record, body, status, detail in RECORD_REJECTIONS:
            with self.subTest(record=record, body=body):
                reply = self.call("POST", path, body)
                self.assertEqual(reply.status, status)
                self.assertEqual(reply.header("Content-Type"), "text/plain; charset=utf-8")
                self.assertIn(detail, reply.text())

    def test_media_type_size_host_origin_and_head_rejections(self):
        cases = [
            ("no JSON media type", "POST", "/move", b'{"x":1,"y":2}', {"Content-Type": "text/plain"}, 415),
            ("body over 2 MiB", "POST", "/type", b'{"text":"' + b"a" * 2097152 + b'"}',
             {"Content-Type": "application/json"}, 413),
            ("foreign origin", "GET", "/healthz", None, {"Origin": "http://example.com"}, 403),
            ("foreign host", "POST", "/click", b"{}", {"Host": "example.com", "Content-Type": "application/json"},
             403),
            ("two origins", "GET", "/windows", None, {"Origin": "http://localhost, http://127.0.0.1"}, 400),
        ]
        for name, method, path, body, headers, status in cases:
            with self.subTest(name):
                reply = request(self.port, method, path, body, headers)
                self.assertEqual(reply.status, status)
                self.description.check(method, path, reply)

    def test_protocol_rejections(self):
        cases = [
            ("head over 64 KiB", "GET", "/state",
             b"GET /state HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Big: " + b"a" * 70000 + b"\r\n\r\n", 431),
            ("malformed head", "POST", "/move", b"POST /move HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n", 400),
            ("missing host", "GET", "/monitors", b"GET /monitors HTTP/1.1\r\n\r\n", 400),
        ]
        for name, method, path, data, status in cases:
            with self.subTest(name):
                reply = raw_request(self.port, data)
                self.assertEqual(reply.status, status)
                self.description.check(method, path, reply)


class PreviewStreamTest(ApiTestCase):
    def test_upgrade_refusals_match(self):
        refusals = [
            ("GET", {}, 400, "Connection header did not include 'upgrade'"),
            ("GET", {"Connection": "Upgrade", "Upgrade": "websocket", "Sec-WebSocket-Version": "12",
                     "Sec-WebSocket-Key": "dGhlIHNhbXBsZSBub25jZQ=="}, 400,
             "`Sec-WebSocket-Version` header did not include '13'"),
            ("HEAD", {}, 405, "Request method must be `GET`"),
        ]
        for method, headers, status, text in refusals:
            with self.subTest(method=method, headers=headers):
                reply = request(self.port, method, "/preview-stream?maxWidth=abc", None, headers)
                self.assertEqual(reply.status, status)
                if method == "GET":
                    self.assertEqual(reply.text(), text)
                self.description.check(method, "/preview-stream", reply)

    def test_stream_messages_match_their_schema(self):
        schema = self.description.schema("PreviewStreamMessage")
        # A preview stored first is the stream's first message as it is. The query's values do not
        # parse, so every capture, the refresher's included, is taken with the default settings of
        # the still desktop and stores nothing new: the first message cannot be another preview.
        # (That a fresh process's forced first preview arrives twice is pinned by the native tests,
        # on virtual time; here a refresher wake-up could store a preview before the stream looks.)
        stored = self.call("POST", "/capture-screen-preview", {}).json()

        async def first_message():
            uri = "ws://127.0.0.1:%d/preview-stream?maxWidth=abc&quality=abc" % self.port
            async with websockets.connect(uri, max_size=None, open_timeout=30) as stream:
                return json.loads(await asyncio.wait_for(stream.recv(), 30))

        message = asyncio.run(first_message())
        self.assertEqual(self.description.errors(schema, message), [])
        # The poll may have found the refresher's preview stored already (previewCached); a stream
        # message is never a cached answer.
        self.assertEqual(message, dict(stored, previewCached=False))
        self.assertNotEqual(self.description.errors(schema, dict(message, previewCached=True)), [])


if __name__ == "__main__":
    unittest.main()
