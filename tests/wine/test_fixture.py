"""fixture-app.exe keeps the protocol the other Wine tests rely on: its ready line, and the mouse,
key and Edit events it logs. Input comes from the X server's XTEST extension, under Wine and
the helper alike."""

import ctypes
import unittest

from wine_harness import WineTestCase

RED_CENTRE = (300, 250)
GREEN_BODY = (750, 250)
WHEEL_UP_BUTTON = 4
VK_A = 0x41


class XTest:
    """Synthesises pointer and key events on an X display (libX11 and libXtst, both present
    with x11-utils)."""

    def __init__(self, display_name):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.display = ctypes.c_void_p(self.x11.XOpenDisplay(display_name.encode()))
        if not self.display.value:
            raise RuntimeError(f"cannot open display {display_name}")

    def close(self):
        self.x11.XCloseDisplay(self.display)

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XFlush(self.display)

    def click(self, button=1):
        for pressed in (1, 0):
            self.xtst.XTestFakeButtonEvent(self.display, button, pressed, 0)
        self.x11.XFlush(self.display)

    def type_key(self, keysym_name):
        keycode = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(keysym_name.encode()))
        for pressed in (1, 0):
            self.xtst.XTestFakeKeyEvent(self.display, keycode, pressed, 0)
        self.x11.XFlush(self.display)


def is_mouse(message, window):
    return lambda event: event.get("event") == "mouse" and event["message"] == message and event["window"] == window


class FixtureTest(WineTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.fixture = cls.wine.start_fixture()
        cls.x = XTest(cls.wine.display.name)
        cls.addClassCleanup(cls.x.close)

    def test_ready_line_names_every_window(self):
        self.assertIsInstance(self.fixture.pid, int)
        self.assertEqual(sorted(self.fixture.windows), ["blank", "edit", "green", "hidden", "red"])
        for name, window_id in self.fixture.windows.items():
            self.assertRegex(window_id, r"^-?[0-9]+$", name)

    def test_clicks_and_wheel_are_logged_with_screen_coordinates(self):
        mark = self.fixture.mark()
        self.x.move(*RED_CENTRE)
        self.x.click()
        self.x.click(WHEEL_UP_BUTTON)
        cases = [("lbuttondown", 0), ("lbuttonup", 0), ("mousewheel", 120)]
        for message, delta in cases:
            with self.subTest(message):
                event = self.fixture.wait_for_event(is_mouse(message, "red"), after=mark, what=message)
                self.assertEqual((event["x"], event["y"], event["delta"]), (*RED_CENTRE, delta))

    def test_activating_green_focuses_its_edit(self):
        mark = self.fixture.mark()
        for point, window in ((RED_CENTRE, "red"), (GREEN_BODY, "green")):
            self.x.move(*point)
            self.x.click()
            self.fixture.wait_for_event(is_mouse("lbuttonup", window), after=mark, what=f"the click on {window}")
        mark = self.fixture.mark()
        self.x.type_key("a")
        key = self.fixture.wait_for_event(lambda event: event.get("event") == "key", after=mark)
        self.assertEqual((key["message"], key["vk"], key["window"]), ("keydown", VK_A, "edit"))
        changed = self.fixture.wait_for_event(lambda event: event.get("event") == "edit_changed", after=mark)
        self.assertTrue(changed["text"].endswith("a"))

if __name__ == "__main__":
    unittest.main()
