"""examples/session_client.py end to end against the native helper: each command once, its exit
codes, and `watch` receiving previews while the simulated desktop changes."""
import json
import os
import shutil
import subprocess
import sys
import threading
import time
import unittest

from PIL import Image

from api_support import BROWSER, EDITOR, CHANGING_DESKTOP, CHANGING_DESKTOP_ENVIRONMENT, REPO_ROOT, ApiTestCase

CLIENT = REPO_ROOT / "examples" / "session_client.py"


class ClientTestCase(ApiTestCase):
    def client(self, *args, json_output=True):
        command = [sys.executable, str(CLIENT), "--status-file", self.status_path]
        command += ["--json"] if json_output else []
        return subprocess.run(command + list(args), capture_output=True, text=True, timeout=120)

    def reply(self, *args):
        result = self.client(*args)
        self.assertEqual(result.returncode, 0, result.stderr)
        return json.loads(result.stdout)


class SessionClientTest(ClientTestCase):
    def test_queries(self):
        self.assertEqual(self.reply("health")["port"], self.port)
        self.assertEqual([w["id"] for w in self.reply("windows")["windows"]], [EDITOR, BROWSER])
        self.assertEqual([m["id"] for m in self.reply("monitors")["monitors"]], ["1"])
        self.assertEqual(self.reply("state")["foregroundWindowId"], EDITOR)
        self.assertEqual(self.reply("inspect")["focusedElement"]["className"], "Edit")
        self.assertEqual(self.reply("inspect", "--at", "600", "800")["x"], 600)
        self.assertEqual(self.reply("inspect", "--window", BROWSER)["windowElement"]["nativeWindowHandle"], BROWSER)
        text = self.client("windows", json_output=False).stdout
        self.assertIn("notes.txt - Editor", text)

    def test_screenshots_are_written_as_jpeg(self):
        cases = [
            ([], "desktop", (1920, 1080)),
            (["--monitor", "1"], "monitor", (1920, 1080)),
            (["--window", BROWSER], "window", (1400, 800)),
            (["--title", "EDITOR"], "window", (880, 620)),
        ]
        for options, mode, size in cases:
            with self.subTest(options):
                path = os.path.join(self.root, "shot.jpg")
                reply = self.reply("screenshot", *options, path)
                self.assertEqual(reply["mode"], mode)
                self.assertNotIn("base64", reply)
                with Image.open(path) as image:
                    self.assertEqual((image.format, image.size), ("JPEG", size))

    def test_input_commands(self):
        cases = [
            (["click", "10", "20", "--button", "right", "--double"], {"button": "right", "doubleClick": True}),
            (["move", "-5", "7"], {"x": -5, "y": 7}),
            (["drag", "0", "0", "30", "40", "--steps", "3"], {"steps": 3, "endY": 40}),
            (["scroll", "-2", "--at", "5", "6"], {"x": 5, "deltaY": -2}),
            (["scroll", "3"], {"x": None}),
            (["type", "h\u00e9llo"], {"length": 5, "method": "unicode_input"}),
            (["key", "ctrl+shift+t"], {"chord": True}),
            (["activate", "--title", "browser"], {"ok": True, "windowId": BROWSER}),
        ]
        for args, expected in cases:
            with self.subTest(args):
                reply = self.reply(*args)
                self.assertEqual({name: reply.get(name) for name in expected}, expected)
                self.assertIs(reply["ok"], True)

    def test_exit_codes_tell_failures_apart(self):
        failed = self.client("key", "f1")
        self.assertEqual((failed.returncode, failed.stdout), (1, ""))
        self.assertIn("Unsupported key: f1", failed.stderr)
        refused = self.client("move", "2147483648", "0")
        self.assertEqual(refused.returncode, 4)
        self.assertIn("422", refused.stderr)
        self.assertIn("expected i32", refused.stderr)
        self.assertEqual(self.client("click").returncode, 2)
        # The helper replaces its status file whole: a reader may find it missing for a moment.
        late = os.path.join(self.root, "late.json")
        appears = threading.Timer(0.3, shutil.copyfile, (self.status_path, late))
        appears.start()
        found = subprocess.run([sys.executable, str(CLIENT), "--status-file", late, "health"],
                               capture_output=True, text=True, timeout=60)
        appears.join()
        self.assertEqual(found.returncode, 0, found.stderr)
        missing = subprocess.run([sys.executable, str(CLIENT), "--status-file",
                                  os.path.join(self.root, "absent.json"), "health"],
                                 capture_output=True, text=True, timeout=60)
        self.assertEqual(missing.returncode, 3)
        self.assertIn("not running", missing.stderr)
        self.helper.kill()
        self.helper.wait()
        gone = self.client("windows")
        self.assertEqual(gone.returncode, 3)
        self.assertIn("not running or not reachable", gone.stderr)



class WatchTest(ClientTestCase):
    scenario = CHANGING_DESKTOP
    environment = CHANGING_DESKTOP_ENVIRONMENT

    def test_watch_prints_previews_as_the_desktop_changes(self):
        frames = os.path.join(self.root, "frames")
        command = [sys.executable, str(CLIENT), "--status-file", self.status_path, "watch", "--max-width", "640",
                   "--interval", "40", "--count", "3", "--save", frames]
        watch = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.processes.append(watch)
        # Bring the two overlapping windows to the front in turn, so that each preview differs.
        deadline = time.monotonic() + 60
        windows = [BROWSER, EDITOR]
        while watch.poll() is None and time.monotonic() < deadline:
            self.activate(windows[0])
            windows.reverse()
            time.sleep(0.2)
        stdout, stderr = watch.communicate(timeout=10)
        self.assertEqual(watch.returncode, 0, stderr)
        lines = stdout.splitlines()
        self.assertEqual(len(lines), 4, stdout)
        self.assertEqual(lines[-1], "3 previews")
        sequences, sizes = [], []
        for line in lines[:3]:
            sequence, size, _, stamp, _, path = line.split(" ")
            sequences.append(int(sequence.lstrip("#")))
            self.assertRegex(stamp, r"^\d\d:\d\d:\d\d\.\d\d\d$")
            with Image.open(path) as image:
                self.assertEqual("%dx%d" % image.size, size)
            sizes.append(size)
        self.assertEqual(sequences, sorted(set(sequences)))
        # Previews taken with the defaults that the stream's start restores are not shown.
        self.assertEqual(sizes, ["640x360"] * 3)


class WatchGdiTest(WatchTest):
    """The same where the monitor cannot be described: the whole screen is copied by GDI, and a
    preview's `width` is the screen's, not its image's."""

    scenario = dict(CHANGING_DESKTOP, monitors=[dict(CHANGING_DESKTOP["monitors"][0], infoFails=True)])


if __name__ == "__main__":
    unittest.main()
