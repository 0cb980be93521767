"""Shared pieces of the process tests: deadlines and status-file reads."""
import json
import time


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
