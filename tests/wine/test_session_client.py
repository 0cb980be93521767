"""examples/session_client.py against session-helper.exe under Wine: the client finds the helper
through its status file and each kind of command works on the real Windows code paths."""

import io
import json
import subprocess
import sys
import unittest

from PIL import Image

from wine_harness import REPO_ROOT, WineTestCase

CLIENT = REPO_ROOT / "examples" / "session_client.py"


class SessionClientUnderWineTest(WineTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.helper = cls.wine.start_helper()

    def client(self, *args):
        command = [sys.executable, str(CLIENT), "--status-file", str(self.helper.status_path), "--json", *args]
        return subprocess.run(command, capture_output=True, text=True, timeout=120)

    def reply(self, *args):
        result = self.client(*args)
        self.assertEqual(result.returncode, 0, result.stderr)
        return json.loads(result.stdout)

    def test_queries_screenshot_and_input(self):
        self.assertEqual(self.reply("health")["port"], self.helper.port)
        self.assertIn("windows", self.reply("windows"))
        self.assertTrue(self.reply("monitors")["monitors"][0]["isPrimary"])
        shot = self.wine.path("shot.jpg")
        capture = self.reply("screenshot", str(shot))
        with Image.open(io.BytesIO(shot.read_bytes())) as image:
            self.assertEqual((image.format, image.size), ("JPEG", (capture["encodedWidth"], capture["encodedHeight"])))
        self.assertEqual(self.reply("click", "20", "30")["x"], 20)
        self.assertEqual(self.reply("key", "shift")["key"], "shift")
        failed = self.client("key", "f1")
        self.assertEqual(failed.returncode, 1)
        self.assertIn("Unsupported key: f1", failed.stderr)

    def test_watch_receives_a_preview(self):
        result = subprocess.run([sys.executable, str(CLIENT), "--status-file", str(self.helper.status_path),
                                 "watch", "--max-width", "640", "--count", "1"],
                                capture_output=True, text=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        self.assertEqual(lines[-1], "1 preview")
        self.assertRegex(lines[0], r"^#\d+ 640x\d+ captured ")


if __name__ == "__main__":
    unittest.main()
