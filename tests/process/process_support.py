"""Shared pieces of the process tests: a test case that owns a temporary root and the helpers
it starts, deadlines and status-file reads."""
import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest

EXE = os.environ["SESSION_HELPER_EXE"]


class HelperTestCase(unittest.TestCase):
    """A temporary root with PROGRAMDATA below it; every helper started is killed at the end."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="helper-process-")
        self.env = dict(os.environ, PROGRAMDATA=os.path.join(self.root, "data"))
        self.processes = []

    def tearDown(self):
        for process in self.processes:
            process.kill()
            process.communicate()
        shutil.rmtree(self.root, ignore_errors=True)

    def start(self, *args, output=subprocess.PIPE, preexec_fn=None):
        process = subprocess.Popen([EXE, *args], env=self.env, stdout=output, stderr=output,
                                   preexec_fn=preexec_fn)
        self.processes.append(process)
        return process

    def run_to_end(self, *args):
        return subprocess.run([EXE, *args], env=self.env, capture_output=True, timeout=60)


def wait_for(predicate, timeout=15.0, interval=0.05):
    """The first truthy value of `predicate`, polled until the deadline."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError("condition not met within %.1f s" % timeout)


def read_json(path):
    """The JSON of a file, or None while it is missing or partly written."""
    try:
        with open(path, encoding="utf-8") as handle:
            return json.load(handle)
    except (OSError, ValueError):
        return None
