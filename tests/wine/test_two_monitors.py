"""Two monitors under Wine: an Xorg server with the dummy video driver shows Wine a 1920 x 1080
monitor and a 1280 x 1024 one to its right, and the fixture program runs twice, once on each."""

import unittest

from image_checks import GREEN, RED, assert_near, decode, window_bounds
from wine_harness import TWO_MONITOR_REGISTRY, TwoMonitorDisplay, WineTestCase

# Where the second fixture's windows stand: the same places on the second monitor.
SECOND_OFFSET = (1920, 0)
BLACK = (0, 0, 0)


def rect_json(left, top, right, bottom):
    return {"left": left, "top": top, "right": right, "bottom": bottom, "width": right - left,
            "height": bottom - top}


class TwoMonitorTest(WineTestCase):
    session_options = {"display_type": TwoMonitorDisplay, "registry": TWO_MONITOR_REGISTRY}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.fixtures = [cls.wine.start_fixture(), cls.wine.start_fixture(offset=SECOND_OFFSET)]
        cls.helper = cls.wine.start_helper()

    def bounds(self, fixture, name):
        return window_bounds(self.helper, fixture, name)

    def assert_colour(self, image, point, colour):
        assert_near(self, image, point, colour)

    def test_monitors_lists_both(self):
        self.assertEqual(self.helper.get_json("/monitors"), {"monitors": [
            {"id": "1", "deviceName": "\\\\.\\DISPLAY1", "isPrimary": True,
             "bounds": rect_json(0, 0, 1920, 1080), "workArea": rect_json(0, 0, 1920, 1080)},
            {"id": "2", "deviceName": "\\\\.\\DISPLAY2", "isPrimary": False,
             "bounds": rect_json(1920, 0, 3200, 1024), "workArea": rect_json(1920, 0, 3200, 1024)}]})

    def test_capture_screen_composes_both_monitors_into_one_image(self):
        reply = self.helper.get_json("/capture-screen")
        self.assertEqual(reply["captureMethod"], "desktop_monitor_composite_or_gdi")
        self.assertEqual((reply["mode"], reply["left"], reply["top"]), ("desktop", 0, 0))
        self.assertEqual((reply["width"], reply["height"]), (3200, 1080))
        image = decode(reply)
        self.assertEqual(image.size, (3200, 1080))
        for monitor, fixture in enumerate(self.fixtures, start=1):
            for name, colour in [("red", RED), ("green", GREEN)]:
                with self.subTest(monitor=monitor, window=name):
                    b = self.bounds(fixture, name)
                    self.assertEqual(b["left"] >= 1920, monitor == 2)
                    self.assert_colour(image, (b["left"] + 5, b["top"] + 5), colour)
                    self.assert_colour(image, (b["right"] - 6, b["bottom"] - 6), colour)
        # Below the shorter second monitor the desktop has no pixels: the canvas stays black.
        for point in [(1930, 1030), (3190, 1075)]:
            with self.subTest(gap=point):
                self.assert_colour(image, point, BLACK)


if __name__ == "__main__":
    unittest.main()
