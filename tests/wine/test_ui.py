"""UI inspection under Wine. Wine 8 has no UI Automation class registered, so every answer comes
from window handles: the fixture's Green window with its focused Edit control and its row of
Static labels, and its Red window."""

import unittest

from wine_harness import FixtureHelperTestCase, wait_until

EDIT_POINT = (700, 135)
RED_POINT = (300, 250)
MAX_CHILDREN = 12


def rect_json(left, top, right, bottom):
    return {"left": left, "top": top, "right": right, "bottom": bottom,
            "width": max(right - left, 0), "height": max(bottom - top, 0)}


def window_record(window_id, name, class_name, control_type, pid, rect, has_focus=False):
    return {"name": name, "className": class_name, "controlType": control_type, "frameworkId": "Win32",
            "processId": pid, "processName": None, "nativeWindowHandle": window_id, "hasKeyboardFocus": has_focus,
            "isKeyboardFocusable": True, "isEnabled": True, "value": None, "boundingRect": rect_json(*rect)}


class UiInspectionTest(FixtureHelperTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.ids = cls.fixture.windows

    def setUp(self):
        self.bring_green_to_front()

    def bring_green_to_front(self):
        """Activates Green, which hands the focus to its Edit, and waits until both hold."""
        self.helper.post_json("/activate-window", {"titleQuery": "Fixture Green"})

        def green_focused():
            reply = self.helper.get_json("/focused-ui")
            focused = reply["focusedElement"] or {}
            return reply if (reply["foregroundWindowId"] == self.ids["green"]
                             and focused.get("nativeWindowHandle") == self.ids["edit"]) else None

        return wait_until(green_focused, 10, "Green in front with its Edit focused")

    def green(self, control_type="ControlType.Window"):
        return window_record(self.ids["green"], "Fixture Green", "FixtureGreen", control_type, self.fixture.pid,
                             (600, 100, 900, 300))

    def edit(self, control_type="ControlType.Document", has_focus=True):
        return window_record(self.ids["edit"], None, "Edit", control_type, self.fixture.pid, (610, 110, 890, 160),
                             has_focus)

    def red(self, has_focus):
        return window_record(self.ids["red"], "Fixture Red", "FixtureRed", "ControlType.Window", self.fixture.pid,
                             (100, 100, 500, 400), has_focus)

    def green_children(self):
        """The Edit and the first labels, in creation order: the first twelve of Green's children."""
        labels = [window_record(label_id, f"L{i + 1}", "Static", "ControlType.Pane", self.fixture.pid,
                                (610 + 21 * i, 170, 630 + 21 * i, 190), False)
                  for i, label_id in enumerate(self.fixture.ready["labels"])]
        return ([self.edit()] + labels)[:MAX_CHILDREN]

    def post(self, path, body):
        reply = self.helper.post_json(path, body)
        self.assertEqual(reply.status, 200, reply)
        return reply.json()

    def test_the_fixture_has_more_visible_children_than_a_reply_lists(self):
        self.assertGreater(1 + len(self.fixture.ready["labels"]), MAX_CHILDREN)

    def test_focused_ui_describes_green_and_its_edit(self):
        reply = self.bring_green_to_front()
        self.assertNotIn("uia", reply)
        self.assertEqual(reply, {
            "inputDesktop": None, "sessionLocked": None,
            "foregroundWindowId": self.ids["green"], "foregroundTitle": "Fixture Green",
            "focusedElement": self.edit(), "windowElement": self.green(),
            "windowChildren": self.green_children(), "ancestors": [self.green()]})

    def test_window_ui_by_title_query(self):
        cases = [
            ("GREEN", self.edit(), self.green(), self.green_children(), [self.green()]),
            # The focus lies outside Red, so Red stands for it and has no ancestor to report.
            ("fixture red", self.red(True), self.red(True), [], []),
        ]
        for query, focused, window, children, ancestors in cases:
            with self.subTest(query):
                self.assertEqual(self.post("/window-ui", {"titleQuery": query}), {
                    "inputDesktop": None, "sessionLocked": None, "focusedElement": focused,
                    "windowElement": window, "windowChildren": children, "ancestors": ancestors})

    def test_ui_at_point_over_the_edit(self):
        x, y = EDIT_POINT
        self.assertEqual(self.post("/ui-at-point", {"x": x, "y": y}), {
            "x": x, "y": y, "element": self.edit(), "windowElement": self.green(),
            "windowChildren": self.green_children(), "ancestors": [self.green()]})

    def test_ui_at_point_over_another_window_keeps_the_looked_up_window(self):
        # Red is under the point, but without a window id the foreground window is the target.
        x, y = RED_POINT
        green_as_focus = self.green()
        green_as_focus["hasKeyboardFocus"] = True
        children = [dict(record, controlType="ControlType.Pane", hasKeyboardFocus=False)
                    for record in self.green_children()]
        self.assertEqual(self.post("/ui-at-point", {"x": x, "y": y}), {
            "x": x, "y": y, "element": green_as_focus, "windowElement": green_as_focus,
            "windowChildren": children, "ancestors": []})


if __name__ == "__main__":
    unittest.main()
