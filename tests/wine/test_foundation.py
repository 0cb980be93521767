"""session-helper.exe under Wine: the switch, the status file and the health check."""

import getpass
import json
import unittest

from wine_harness import WineTestCase, linux_path, session_helper_exe, windows_path

STATUS_MEMBERS = ["helperBinary", "helperEndpoint", "mode", "ok", "pid", "port", "ready", "startedAt", "updatedAt"]


class WithoutSwitchTest(WineTestCase):
    def test_exits_zero_silently_and_creates_nothing(self):
        cases = [
            [],
            ["--status-file", "status.json"],
            ["--session-helper=1"],
            ["--session-helpers"],
        ]
        for index, args in enumerate(cases):
            with self.subTest(args=args):
                data_root = self.wine.path(f"data-root-{index}")
                data_root.mkdir()
                completed = self.wine.run(session_helper_exe(), args,
                                          windows_env={"PROGRAMDATA": windows_path(data_root)})
                self.assertEqual(completed.returncode, 0)
                self.assertEqual(completed.stdout, "")
                self.assertEqual(completed.stderr, "")
                self.assertEqual(list(data_root.iterdir()), [])


class StartFailureTest(WineTestCase):
    def test_unmakeable_runtime_folder_ends_with_its_error_line(self):
        blocker = self.wine.path("a-file")
        blocker.write_text("not a folder")
        completed = self.wine.run(session_helper_exe(), ["--session-helper"],
                                  windows_env={"PROGRAMDATA": windows_path(blocker / "data")})
        self.assertEqual(completed.returncode, 1)
        self.assertEqual(completed.stdout, "")
        self.assertRegex(completed.stderr, r"^[^\n]+ \(os error \d+\)\n$")


class StatusAndHealthTest(WineTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.helper = cls.wine.start_helper()

    def test_status_file_is_the_pretty_status_json(self):
        text = self.helper.status_path.read_text(encoding="utf-8")
        status = json.loads(text)
        self.assertEqual(list(status), STATUS_MEMBERS)
        self.assertEqual(text, json.dumps(status, indent=2))
        self.assertEqual(status["helperEndpoint"], f"http://127.0.0.1:{status['port']}")
        self.assertEqual((status["mode"], status["ok"], status["ready"]), ("session_helper", True, True))
        self.assertLessEqual(status["startedAt"], status["updatedAt"])

    def test_helper_binary_is_the_windows_path_of_the_executable(self):
        helper_binary = self.helper.status["helperBinary"]
        self.assertRegex(helper_binary, r"^[A-Za-z]:\\")
        self.assertEqual(linux_path(helper_binary).resolve(), session_helper_exe().resolve())

    def test_pid_is_the_windows_process_id(self):
        # Wine numbers its processes itself; the Linux process of the helper has another id.
        pid = self.helper.status["pid"]
        self.assertIsInstance(pid, int)
        self.assertGreater(pid, 0)

    def test_healthz_answers_the_compact_status_json(self):
        reply = self.helper.get("/healthz", timeout=10)
        self.assertEqual(reply.status, 200)
        health = reply.json()
        self.assertEqual(reply.body, json.dumps(health, separators=(",", ":")).encode())
        self.assertEqual(list(health), STATUS_MEMBERS)
        for member in ("helperBinary", "helperEndpoint", "pid", "port", "startedAt"):
            self.assertEqual(health[member], self.helper.status[member], member)

    def test_head_has_no_body_and_unknown_paths_are_404(self):
        cases = [
            ("HEAD", "/healthz", 200),
            ("GET", "/no-such-route", 404),
            ("POST", "/no-such-route", 404),
        ]
        for method, path, status in cases:
            with self.subTest(method=method, path=path):
                reply = self.helper.request(method, path, timeout=10)
                self.assertEqual(reply.status, status)
                self.assertEqual(reply.body, b"")


class DefaultStatusPathTest(WineTestCase):
    def test_status_file_goes_below_programdata_else_the_temp_folder(self):
        data_root = self.wine.path("programdata")
        # Wine's temporary folder: C:\users\<user>\Temp inside the prefix.
        temp_folder = self.wine.prefix / "drive_c" / "users" / getpass.getuser() / "Temp"
        cases = [
            ("PROGRAMDATA set", windows_path(data_root), data_root),
            ("PROGRAMDATA unset", None, temp_folder),
        ]
        for name, programdata, root in cases:
            with self.subTest(name):
                status_path = root / "Mirovale" / "runtime" / "session-helper-status.json"
                helper = self.wine.start_helper(status_file=status_path, pass_status_file=False,
                                                windows_env={"PROGRAMDATA": programdata})
                self.assertEqual(helper.get_json("/healthz")["port"], helper.port)
                self.wine.kill(helper.process)


if __name__ == "__main__":
    unittest.main()
