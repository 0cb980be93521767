"""The native executable's simulated desktop: the scenario file named by
MIROVALE_REMOTE_SIM_SCENARIO, and the start failure when it cannot be used."""
import json
import os
import re
import subprocess
import unittest
import urllib.error
import urllib.request
from pathlib import Path

from process_support import HelperTestCase, read_json, wait_for

SCENARIO_DOC = Path(__file__).resolve().parents[2] / "docs" / "sim-scenario.md"


def documented_example():
    """The first JSON block of the scenario format's documentation."""
    return re.search(r"```json\n(.*?)```", SCENARIO_DOC.read_text(encoding="utf-8"), re.S).group(1)


class ScenarioTest(HelperTestCase):
    def setUp(self):
        super().setUp()
        self.env.pop("MIROVALE_REMOTE_SIM_SCENARIO", None)

    def write(self, name, text):
        path = os.path.join(self.root, name)
        with open(path, "w", encoding="utf-8") as handle:
            handle.write(text)
        return path

    def serve(self):
        """Starts the helper and returns a function for its routes: GET, or POST of a JSON body."""
        status_path = os.path.join(self.root, "status.json")
        self.start("--session-helper", "--status-file", status_path, output=subprocess.DEVNULL)
        endpoint = wait_for(lambda: read_json(status_path))["helperEndpoint"]

        def request(path, body=None):
            data = None if body is None else json.dumps(body).encode()
            headers = {} if body is None else {"Content-Type": "application/json"}
            try:
                with urllib.request.urlopen(urllib.request.Request(endpoint + path, data, headers),
                                            timeout=10) as reply:
                    return json.loads(reply.read())
            except urllib.error.HTTPError as error:
                return json.loads(error.read())
        return request

    def test_serves_the_default_scenario_without_a_file(self):
        get = self.serve()
        self.assertEqual([w["title"] for w in get("/windows")["windows"]],
                         ["notes.txt - Editor", "Start page - Browser"])
        monitors = get("/monitors")["monitors"]
        self.assertEqual([(m["id"], m["deviceName"], m["isPrimary"], m["bounds"]["width"], m["bounds"]["height"])
                          for m in monitors], [("1", "\\\\.\\DISPLAY1", True, 1920, 1080)])

    def test_serves_the_documented_example(self):
        self.env["MIROVALE_REMOTE_SIM_SCENARIO"] = self.write("example.json", documented_example())
        get = self.serve()
        windows = get("/windows")["windows"]
        self.assertEqual([(w["id"], w["title"], w["className"], w["processId"], w["isForeground"]) for w in windows],
                         [("131088", "notes.txt - Editor", "SimEditor", 4100, True)])
        self.assertEqual([(m["id"], m["isPrimary"], m["bounds"]["left"]) for m in get("/monitors")["monitors"]],
                         [("1", True, 0), ("2", False, -1280)])
        self.assertEqual(get("/state")["foregroundWindowId"], "131088")

    def test_graphics_capture_rows_drive_the_capture_sessions(self):
        # Only WGC is tried: the first start fails, the session of the second delivers a frame in a
        # format the frame callback refuses, so no frame ever arrives.
        self.env["MIROVALE_REMOTE_CAPTURE_FORCE_WGC"] = "1"
        self.env["MIROVALE_REMOTE_SIM_SCENARIO"] = self.write("capture.json", json.dumps({
            "monitors": [{"handle": 65537, "primary": True,
                          "bounds": {"left": 0, "top": 0, "right": 640, "bottom": 480}}],
            "graphicsCapture": {
                "startFailures": 1,
                "startError": {"call": "CreateForMonitor", "code": 2147746132, "hresult": True,
                               "message": "Class not registered"},
                "deliveries": [{"delayMs": 1, "format": "rgba16f"}]}}))
        request = self.serve()
        first = request("/capture-monitor", {})
        self.assertEqual(first["captureMethod"], "monitor_gdi_region_monitor_wgc_failed_to_initialize_wgc_monitor")
        self.assertEqual((first["width"], first["height"]), (640, 480))
        self.assertEqual(request("/capture-monitor", {}),
                         {"ok": False, "error": "WGC monitor capture did not yield a frame yet"})

    def test_an_unusable_scenario_ends_the_start_with_one_line(self):
        cases = [
            ("missing", os.path.join(self.root, "absent.json"),
             "Cannot read the scenario file %s: No such file or directory" % os.path.join(self.root, "absent.json")),
            ("broken JSON", self.write("broken.json", '{\n  "windows": [\n'), None),
            ("wrong type", self.write("typed.json", '{"windows": [{"handle": "1"}]}'), None),
        ]
        for name, path, expected in cases:
            with self.subTest(name):
                self.env["MIROVALE_REMOTE_SIM_SCENARIO"] = path
                result = self.run_to_end("--session-helper", "--status-file", os.path.join(self.root, "status.json"))
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, b"")
                lines = result.stderr.decode().split("\n")
                self.assertEqual(len(lines), 2, result.stderr)
                self.assertEqual(lines[1], "")
                self.assertTrue(lines[0].startswith("Cannot "), lines[0])
                self.assertIn(path, lines[0])
                if expected:
                    self.assertEqual(lines[0], expected)
                self.assertFalse(os.path.exists(os.path.join(self.root, "status.json")))

    def test_without_the_switch_the_scenario_is_not_read(self):
        self.env["MIROVALE_REMOTE_SIM_SCENARIO"] = os.path.join(self.root, "absent.json")
        result = self.run_to_end()
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"", b""))


if __name__ == "__main__":
    unittest.main()
