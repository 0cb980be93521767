"""Screenshots under Wine: WGC and DXGI are unavailable there, so every capture ends with GDI,
whose pixels are the fixture's windows in their known colours at their /windows bounds."""

import unittest

from image_checks import GREEN, RED, assert_near, decode, near, window_bounds
from wine_harness import FixtureHelperTestCase

# What Wine forces: WGC cannot start (its classes are not registered) and DXGI duplication is not
# implemented, so the single monitor is copied by GDI with both failures recorded.
FORCED_CHAIN = "monitor_gdi_region_monitor_wgc_failed_to_initialize_wgc_monitor_monitor_dxgi_dxgi_init"


class CaptureTest(FixtureHelperTestCase):
    def bounds(self, name):
        return window_bounds(self.helper, self.fixture, name)

    def assert_colour(self, image, x, y, colour):
        assert_near(self, image, (x, y), colour)

    def test_capture_screen_shows_the_fixture_windows_at_their_bounds(self):
        reply = self.helper.get_json("/capture-screen")
        self.assertEqual(reply["captureMethod"], FORCED_CHAIN)
        self.assertEqual((reply["mode"], reply["left"], reply["top"]), ("desktop", 0, 0))
        self.assertEqual((reply["width"], reply["height"]), (1920, 1080))
        self.assertEqual((reply["processId"], reply["windowId"], reply["title"]), (0, None, None))
        image = decode(reply)
        self.assertEqual(image.size, (1920, 1080))
        for name, colour in [("red", RED), ("green", GREEN)]:
            with self.subTest(name):
                b = self.bounds(name)
                self.assert_colour(image, b["left"] + 5, b["top"] + 5, colour)
                self.assert_colour(image, b["right"] - 6, b["bottom"] - 6, colour)
                self.assertFalse(near(image.getpixel((b["right"] + 3, b["bottom"] + 3)), colour))

    def test_capture_window_copies_the_window_rectangle_by_gdi(self):
        window_id = self.fixture.windows["red"]
        reply = self.helper.post_json("/capture-window", {"windowId": window_id}).json()
        self.assertEqual(reply["captureMethod"], "window_gdi_region")
        self.assertEqual((reply["mode"], reply["windowId"], reply["processId"]),
                         ("window", window_id, self.fixture.pid))
        self.assertEqual(reply["title"], "Fixture Red")
        b = self.bounds("red")
        self.assertEqual((reply["left"], reply["top"], reply["width"], reply["height"]),
                         (b["left"], b["top"], b["width"], b["height"]))
        image = decode(reply)
        self.assert_colour(image, 5, 5, RED)
        self.assert_colour(image, b["width"] - 6, b["height"] - 6, RED)

    def test_capture_monitor_without_id_gives_the_primary_monitor(self):
        reply = self.helper.post_json("/capture-monitor", {}).json()
        self.assertEqual(reply["captureMethod"], FORCED_CHAIN)
        self.assertEqual((reply["mode"], reply["monitorId"]), ("monitor", "1"))
        self.assertEqual(reply["deviceName"], "\\\\.\\DISPLAY1")
        self.assertEqual(reply["title"], reply["deviceName"])
        self.assertEqual((reply["width"], reply["height"], reply["left"], reply["top"]), (1920, 1080, 0, 0))
        b = self.bounds("green")
        self.assert_colour(decode(reply), b["left"] + 5, b["bottom"] - 6, GREEN)


if __name__ == "__main__":
    unittest.main()
