"""Input injection under Wine: pointer events land on the fixture's windows at the requested
screen points, text and chords reach its Edit control, and a typed text leaves the clipboard
alone."""

import unittest

from wine_harness import FixtureHelperTestCase

RED_POINTS = [(150, 130), (300, 250), (480, 390)]
EDIT_POINT = (700, 135)
VK_RETURN = 0x0D
VK_SHIFT = 0x10
VK_CONTROL = 0x11
VK_HOME = 0x24
VK_LEFT = 0x25
VK_DELETE = 0x2E
VK_A = 0x41
VK_LSHIFT = 0xA0
VK_PACKET = 0xE7
TYPED_TEXT = "Hi é中😀!"


def is_mouse(message, window):
    return lambda event: event.get("event") == "mouse" and event["message"] == message and event["window"] == window


def is_virtual_key(event):
    """A key message of a virtual key. Text typed before (VK_PACKET keys) can have its release
    logged after a later mark: the Edit shows the text before the release arrives."""
    return event.get("event") == "key" and event["vk"] != VK_PACKET


def is_edit_text(text):
    return lambda event: event.get("event") == "edit_changed" and event["text"] == text


class InputTest(FixtureHelperTestCase):
    def post_ok(self, path, body):
        reply = self.helper.post_json(path, body)
        self.assertEqual(reply.status, 200, reply)
        self.assertTrue(reply.json().get("ok"), reply)
        return reply

    def wait_mouse(self, message, window, after):
        return self.fixture.wait_for_event(is_mouse(message, window), after=after, what=f"{message} on {window}")

    def index_of(self, event):
        return next(index for index, logged in enumerate(self.fixture.events) if logged is event)

    def click_red(self, point):
        mark = self.fixture.mark()
        self.post_ok("/click", {"x": point[0], "y": point[1]})
        self.wait_mouse("lbuttonup", "red", mark)

    def select_all_in_edit(self):
        """Selects the Edit's whole text with chords (its user32 flavour ignores ctrl+a)."""
        self.post_ok("/press-key", {"key": "ctrl+end"})
        self.post_ok("/press-key", {"key": "shift+home"})

    def focus_edit_with_text(self, text):
        """Clicks into the Edit and types `text` over whatever it holds."""
        mark = self.fixture.mark()
        self.post_ok("/click", {"x": EDIT_POINT[0], "y": EDIT_POINT[1]})
        self.wait_mouse("lbuttonup", "edit", mark)
        self.select_all_in_edit()
        mark = self.fixture.mark()
        self.post_ok("/type", {"text": text})
        self.fixture.wait_for_event(is_edit_text(text), after=mark, what=f"the Edit to hold {text!r}")

    def test_clicks_land_at_the_requested_point(self):
        cases = [("left", "lbutton"), ("RIGHT", "rbutton"), ("middle", "mbutton")]
        for (button, message), (x, y) in zip(cases, RED_POINTS):
            with self.subTest(button):
                mark = self.fixture.mark()
                reply = self.post_ok("/click", {"x": x, "y": y, "button": button})
                expected = (f'{{"button":"{button.lower()}","doubleClick":false,"native":true,"ok":true,'
                            f'"x":{x},"y":{y}}}')
                self.assertEqual(reply.body.decode(), expected)
                for suffix in ("down", "up"):
                    event = self.wait_mouse(message + suffix, "red", mark)
                    self.assertEqual((event["x"], event["y"]), (x, y))

    def test_a_double_click_arrives_as_one(self):
        mark = self.fixture.mark()
        self.post_ok("/click", {"x": 320, "y": 260, "doubleClick": True})
        double = self.wait_mouse("lbuttondblclk", "red", mark)
        self.assertEqual((double["x"], double["y"]), (320, 260))
        self.wait_mouse("lbuttonup", "red", self.index_of(double) + 1)

    def test_a_drag_presses_at_its_start_and_releases_at_its_end(self):
        mark = self.fixture.mark()
        reply = self.post_ok("/drag", {"startX": 150, "startY": 150, "endX": 450, "endY": 350, "steps": 5})
        self.assertEqual(reply.json()["steps"], 5)
        down = self.wait_mouse("lbuttondown", "red", mark)
        up = self.wait_mouse("lbuttonup", "red", self.index_of(down) + 1)
        self.assertEqual([(down["x"], down["y"]), (up["x"], up["y"])], [(150, 150), (450, 350)])

    def test_scrolls_reach_the_window_with_the_wheel_delta(self):
        self.click_red((310, 240))
        cases = [({"x": 310, "y": 240, "deltaY": 2}, 240), ({"x": 310, "y": 240, "deltaY": -25}, -1200)]
        for request, delta in cases:
            with self.subTest(request=request):
                mark = self.fixture.mark()
                self.post_ok("/scroll", request)
                event = self.wait_mouse("mousewheel", "red", mark)
                self.assertEqual((event["x"], event["y"], event["delta"]), (310, 240, delta))

    def test_a_scroll_without_a_point_acts_where_move_left_the_pointer(self):
        self.click_red((200, 200))
        self.post_ok("/move", {"x": 330, "y": 270})
        mark = self.fixture.mark()
        reply = self.post_ok("/scroll", {"deltaY": 1})
        self.assertEqual(reply.body, b'{"deltaY":1,"native":true,"ok":true,"x":null,"y":null}')
        event = self.wait_mouse("mousewheel", "red", mark)
        self.assertEqual((event["x"], event["y"], event["delta"]), (330, 270, 120))

    def test_type_enters_unicode_text_exactly(self):
        self.focus_edit_with_text("x")
        self.select_all_in_edit()
        mark = self.fixture.mark()
        reply = self.post_ok("/type", {"text": TYPED_TEXT})
        self.assertEqual(reply.body, b'{"length":7,"method":"unicode_input","native":true,"ok":true}')
        self.fixture.wait_for_event(is_edit_text(TYPED_TEXT), after=mark, what="the typed text")

    def test_chords_reach_the_edit_in_order(self):
        self.focus_edit_with_text("x")
        mark = self.fixture.mark()
        self.post_ok("/press-key", {"key": " Ctrl + A "})
        self.fixture.wait_for_event(lambda event: event.get("event") == "key" and event["vk"] == VK_CONTROL and
                                    event["message"] == "keyup", after=mark, what="control released")
        # The chord itself sends virtual keys only.
        keys = [(event["message"], event["vk"], event["window"])
                for event in self.fixture.events_since(mark) if is_virtual_key(event)]
        self.assertEqual(keys, [("keydown", VK_CONTROL, "edit"), ("keydown", VK_A, "edit"), ("keyup", VK_A, "edit"),
                                ("keyup", VK_CONTROL, "edit")])

    def test_keys_and_chords_act_on_the_edit(self):
        self.focus_edit_with_text("old text")
        mark = self.fixture.mark()
        self.post_ok("/press-key", {"key": "Shift + Home"})
        self.post_ok("/type", {"text": "new"})
        self.fixture.wait_for_event(is_edit_text("new"), after=mark, what="shift+home then typing to replace the text")
        mark = self.fixture.mark()
        self.post_ok("/press-key", {"key": "Backspace"})
        self.post_ok("/press-key", {"key": "é"})
        self.fixture.wait_for_event(is_edit_text("neé"), after=mark, what="backspace, then é typed as text")
        mark = self.fixture.mark()
        self.post_ok("/press-key", {"key": "Enter"})
        key = self.fixture.wait_for_event(is_virtual_key, after=mark, what="Enter")
        self.assertEqual((key["message"], key["vk"], key["window"]), ("keydown", VK_RETURN, "edit"))

    def test_typing_leaves_the_clipboard_alone(self):
        self.focus_edit_with_text("keep me")
        self.select_all_in_edit()
        self.post_ok("/press-key", {"key": "ctrl+c"})
        self.select_all_in_edit()
        mark = self.fixture.mark()
        reply = self.post_ok("/type", {"text": "abc"})
        self.assertEqual(reply.json()["method"], "unicode_input")
        self.fixture.wait_for_event(is_edit_text("abc"), after=mark, what="the typed text")
        self.select_all_in_edit()
        mark = self.fixture.mark()
        self.post_ok("/press-key", {"key": "ctrl+v"})
        self.fixture.wait_for_event(is_edit_text("keep me"), after=mark, what="the clipboard's text pasted back")

    def test_keys_reach_the_system_with_scan_codes_and_the_extended_flag(self):
        """The keyboard hook sees each key with its scan code, the navigation keys as extended keys
        (not the keypad's), and shift+left selects: the Edit's "xyz" becomes "xya", then "ya"."""
        self.focus_edit_with_text("xyz")
        mark = self.fixture.mark()
        for key in ("shift+left", "a", "home", "delete"):
            self.post_ok("/press-key", {"key": key})
        self.fixture.wait_for_event(is_edit_text("ya"), after=mark, what="shift+left, a, home, delete")
        self.fixture.wait_for_event(lambda event: event.get("event") == "hook_key" and event["vk"] == VK_DELETE and
                                    event["message"] == "keyup", after=mark, what="delete released")
        keys = [(event["message"], VK_SHIFT if event["vk"] == VK_LSHIFT else event["vk"], event["scan"],
                 event["extended"], event["injected"])
                for event in self.fixture.events_since(mark) if event.get("event") == "hook_key"]
        self.assertEqual(keys, [("keydown", VK_SHIFT, 0x2A, 0, 1), ("keydown", VK_LEFT, 0x4B, 1, 1),
                                ("keyup", VK_LEFT, 0x4B, 1, 1), ("keyup", VK_SHIFT, 0x2A, 0, 1),
                                ("keydown", VK_A, 0x1E, 0, 1), ("keyup", VK_A, 0x1E, 0, 1),
                                ("keydown", VK_HOME, 0x47, 1, 1), ("keyup", VK_HOME, 0x47, 1, 1),
                                ("keydown", VK_DELETE, 0x53, 1, 1), ("keyup", VK_DELETE, 0x53, 1, 1)])

    def test_unsupported_keys_are_reported(self):
        reply = self.helper.post_json("/press-key", {"key": "ctrl+f12"})
        self.assertEqual(reply.body, b'{"error":"Unsupported chord base key: f12","ok":false}')


if __name__ == "__main__":
    unittest.main()
