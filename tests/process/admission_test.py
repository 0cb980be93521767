"""Who may connect to the native executable: the connection table of Linux names the user that
owns the client's socket, and only the helper's own user is served."""
import os
import shutil
import subprocess
import unittest

from process_support import HelperTestCase, read_json, wait_for

# A client in a process of its own, run by the system's Python, which every user may run: prints
# the status and the body of GET /healthz.
CLIENT = """
import http.client, sys
connection = http.client.HTTPConnection("127.0.0.1", int(sys.argv[1]), timeout=20)
connection.request("GET", "/healthz")
reply = connection.getresponse()
print(reply.status)
print(reply.read().decode())
"""
OPT_OUT = "MIROVALE_REMOTE_ALLOW_OTHER_USERS"


@unittest.skipUnless(os.geteuid() == 0 and shutil.which("runuser"), "connecting as another user takes root")
class AdmissionTest(HelperTestCase):
    def serve(self, **environment):
        self.env.pop(OPT_OUT, None)
        self.env.update(environment)
        path = os.path.join(self.root, "status.json")
        self.start("--session-helper", "--status-file", path)
        return wait_for(lambda: read_json(path))["port"]

    def get_healthz(self, port, user=None):
        command = ["/usr/bin/python3", "-c", CLIENT, str(port)]
        if user:
            command = ["runuser", "-u", user, "--", *command]
        result = subprocess.run(command, capture_output=True, text=True, timeout=60, cwd="/")
        self.assertEqual(result.returncode, 0, result.stderr)
        status, body = result.stdout.split("\n", 1)
        return int(status), body.rstrip("\n")

    def test_serves_its_own_user_and_refuses_another(self):
        port = self.serve()
        self.assertEqual(self.get_healthz(port)[0], 200)
        self.assertEqual(self.get_healthz(port, "nobody"),
                         (403, "Not allowed to connect: the connection belongs to another user, S-1-22-1-65534"))

    def test_the_opt_out_serves_every_user(self):
        port = self.serve(**{OPT_OUT: "1"})
        self.assertEqual(self.get_healthz(port, "nobody")[0], 200)


if __name__ == "__main__":
    unittest.main()
