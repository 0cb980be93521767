"""Who may connect to session-helper.exe: the process behind a connection, found in Windows'
connection table, must be of the session's user. Every Wine process runs as that user; for a
Linux process Wine's table names no owner, so the tests' own requests are refused unless the
helper admits other users, as the other Wine tests have it do."""
import unittest

from wine_harness import WineTestCase, loopback_get_exe


class AdmissionTest(WineTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.helper = cls.wine.start_helper(admit_other_users=False)

    def test_a_windows_process_of_the_users_session_is_served(self):
        completed = self.wine.run(loopback_get_exe(), [self.helper.port, "/healthz"])
        self.assertEqual(completed.returncode, 0, completed.stderr)
        self.assertTrue(completed.stdout.startswith("HTTP/1.1 200 OK\n"), completed.stdout)
        self.assertIn('"mode":"session_helper"', completed.stdout)

    def test_a_linux_process_is_refused_with_a_line_of_text(self):
        refused = self.helper.get("/healthz")
        self.assertEqual(refused.status, 403)
        self.assertEqual(refused.header("Content-Type"), "text/plain; charset=utf-8")
        self.assertEqual(refused.text(), "Not allowed to connect: no process owns the connection")

    def test_admits_a_linux_process_when_told_to_admit_other_users(self):
        helper = self.wine.start_helper()
        self.assertEqual(helper.get("/healthz").status, 200)


if __name__ == "__main__":
    unittest.main()
