"""Desktop queries under Wine: the fixture's windows as /windows lists them, Wine's monitor,
the foreground report and window activation."""

import unittest

from wine_harness import FixtureHelperTestCase, wait_until

# The windows that /windows must list, with titles, class names and screen rectangles: only the
# fixture's red and green ones (not its blank-titled, hidden or Edit windows) under Xvfb.
LISTED = {
    "red": ("Fixture Red", "FixtureRed", (100, 100, 500, 400)),
    "green": ("Fixture Green", "FixtureGreen", (600, 100, 900, 300)),
}


def rect_json(left, top, right, bottom):
    return {"left": left, "top": top, "right": right, "bottom": bottom,
            "width": max(right - left, 0), "height": max(bottom - top, 0)}


class DesktopTest(FixtureHelperTestCase):
    def activate(self, request):
        reply = self.helper.post_json("/activate-window", request)
        self.assertEqual(reply.status, 200, reply)
        return reply.json()

    def wait_for_foreground(self, name):
        window_id = self.fixture.windows[name]
        return wait_until(lambda: (lambda state: state if state["foregroundWindowId"] == window_id else None)(
            self.helper.get_json("/state")), 10, f"{name} to have the foreground")

    def test_windows_lists_the_fixture_windows_that_qualify(self):
        listing = self.helper.get_json("/windows")
        self.assertEqual(sorted(listing), ["inputDesktop", "sessionLocked", "windows"])
        self.assertIsNone(listing["inputDesktop"])
        self.assertIsNone(listing["sessionLocked"])
        foreground = self.helper.get_json("/state")["foregroundWindowId"]
        by_id = {record["id"]: record for record in listing["windows"]}
        self.assertEqual(set(by_id), {self.fixture.windows[name] for name in LISTED})
        for name, (title, class_name, rect) in LISTED.items():
            with self.subTest(name):
                window_id = self.fixture.windows[name]
                self.assertEqual(by_id[window_id], {
                    "id": window_id, "title": title, "className": class_name, "processId": self.fixture.pid,
                    "processName": None, "isForeground": window_id == foreground, "bounds": rect_json(*rect)})

    def test_monitors_reports_wines_single_monitor(self):
        # Xvfb gives Wine one screen, and there is no task bar to take from its work area.
        self.assertEqual(self.helper.get_json("/monitors"), {"monitors": [{
            "id": "1", "deviceName": "\\\\.\\DISPLAY1", "isPrimary": True,
            "bounds": rect_json(0, 0, 1920, 1080), "workArea": rect_json(0, 0, 1920, 1080)}]})

    def test_activation_by_title_query_brings_the_window_to_the_foreground(self):
        for query, name in [("fixture RED", "red"), ("Green", "green")]:
            with self.subTest(query):
                reply = self.activate({"titleQuery": query})
                self.assertEqual(reply, {"ok": True, "processId": self.fixture.pid,
                                         "windowId": self.fixture.windows[name]})
                state = self.wait_for_foreground(name)
                self.assertEqual(state, {"foregroundTitle": LISTED[name][0],
                                         "foregroundWindowId": self.fixture.windows[name],
                                         "inputDesktop": None, "sessionLocked": None})

    def test_a_query_matching_several_windows_activates_the_first_listed(self):
        listed = self.helper.get_json("/windows")["windows"]
        first = next(record["id"] for record in listed if "fixture" in (record["title"] or "").lower())
        self.assertEqual(self.activate({"titleQuery": "FIXTURE"})["windowId"], first)

    def test_activation_by_window_id_ignores_blanks_around_it(self):
        self.activate({"titleQuery": "fixture green"})
        self.wait_for_foreground("green")
        reply = self.activate({"windowId": " %s " % self.fixture.windows["red"], "titleQuery": "green"})
        self.assertEqual(reply["windowId"], self.fixture.windows["red"])
        self.wait_for_foreground("red")

    def test_a_window_id_that_names_no_listed_window_is_not_found(self):
        for name in ["blank", "hidden", "edit"]:
            with self.subTest(name):
                reply = self.helper.post_json("/activate-window", {"windowId": self.fixture.windows[name]})
                self.assertEqual(reply.body, b'{"error":"Window not found","ok":false}')
        reply = self.helper.post_json("/activate-window", {"windowId": "12345", "titleQuery": "Fixture Red"})
        self.assertEqual(reply.body, b'{"error":"Window not found","ok":false}')


if __name__ == "__main__":
    unittest.main()
