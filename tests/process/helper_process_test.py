"""The native executable as a process: exit codes, standard streams and the status file."""
import json
import os
import shutil
import unittest
import urllib.request

from process_support import EXE, HelperTestCase, read_json, wait_for


class HelperProcessTest(HelperTestCase):
    def test_without_the_switch_does_nothing(self):
        for args in ([], ["--status-file", os.path.join(self.root, "s.json")], ["--session-helper=1"]):
            result = self.run_to_end(*args)
            self.assertEqual(result.returncode, 0, args)
            self.assertEqual(result.stdout, b"")
            self.assertEqual(result.stderr, b"")
        self.assertEqual(os.listdir(self.root), [])

    def test_serves_and_keeps_the_status_file_fresh(self):
        status_path = os.path.join(self.root, "status", "s.json")
        process = self.start("--SESSION-HELPER", "--status-file", status_path)
        first = wait_for(lambda: read_json(status_path))
        self.assertEqual(first["pid"], process.pid)
        self.assertEqual(first["helperEndpoint"], "http://127.0.0.1:%d" % first["port"])
        self.assertEqual(first["helperBinary"], os.path.realpath(EXE))
        self.assertTrue(os.path.isdir(os.path.join(self.root, "data", "Mirovale", "runtime")))

        with urllib.request.urlopen(first["helperEndpoint"] + "/healthz", timeout=10) as reply:
            body = reply.read().decode()
        health = json.loads(body)
        self.assertNotIn(" ", body)
        self.assertEqual((health["pid"], health["port"], health["startedAt"]),
                         (first["pid"], first["port"], first["startedAt"]))

        later = wait_for(lambda: (lambda s: s if s and s["updatedAt"] > first["updatedAt"] + 1500 else None)(
            read_json(status_path)), timeout=10)
        self.assertEqual((later["pid"], later["startedAt"]), (first["pid"], first["startedAt"]))

        shutil.rmtree(os.path.dirname(status_path))
        wait_for(lambda: read_json(status_path), timeout=8)

        process.kill()
        stdout, stderr = process.communicate()
        self.assertEqual(stdout, b"")
        self.assertEqual(stderr, b"")

    def test_default_status_path_lies_below_program_data(self):
        self.start("--session-helper")
        path = os.path.join(self.root, "data", "Mirovale", "runtime", "session-helper-status.json")
        self.assertEqual(wait_for(lambda: read_json(path))["mode"], "session_helper")

    def test_two_helpers_get_two_ports(self):
        paths = [os.path.join(self.root, name) for name in ("a.json", "b.json")]
        for path in paths:
            self.start("--session-helper", "--status-file", path)
        ports = [wait_for(lambda p=path: read_json(p))["port"] for path in paths]
        self.assertNotEqual(ports[0], ports[1])

    def test_start_failures_end_with_one_line_and_exit_code_1(self):
        blocker = os.path.join(self.root, "file")
        with open(blocker, "w") as handle:
            handle.write("x")
        unwritable = self.run_to_end("--session-helper", "--status-file", os.path.join(blocker, "s.json"))
        self.assertEqual(unwritable.returncode, 1)
        self.assertEqual(unwritable.stderr, b"Not a directory (os error 20)\n")
        self.assertEqual(unwritable.stdout, b"")

        self.env["PROGRAMDATA"] = blocker
        no_runtime_folder = self.run_to_end("--session-helper", "--status-file", os.path.join(self.root, "s.json"))
        self.assertEqual(no_runtime_folder.returncode, 1)
        self.assertEqual(no_runtime_folder.stderr, b"Not a directory (os error 20)\n")
        self.assertFalse(os.path.exists(os.path.join(self.root, "s.json")))

    def test_a_planted_status_folder_ends_the_start_with_one_line(self):
        elsewhere = os.path.join(self.root, "elsewhere")
        os.makedirs(elsewhere)
        os.makedirs(os.path.join(self.root, "data"))
        os.symlink(elsewhere, os.path.join(self.root, "data", "Mirovale"))
        planted = self.run_to_end("--session-helper")
        self.assertEqual(planted.returncode, 1)
        self.assertEqual(planted.stderr.decode(), "The status folder %s is not safe to write into: it is a junction "
                         "or a link\n" % os.path.join(self.root, "data", "Mirovale"))
        self.assertEqual(os.listdir(elsewhere), [])


if __name__ == "__main__":
    unittest.main()
