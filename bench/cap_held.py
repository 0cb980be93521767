#!/usr/bin/env python3
"""How long a new client waits for GET /healthz while clients that keep to every limit hold
every connection the helper serves: the helper (Release build) is started with a descriptor
limit of 256 (192 connections, 96 of them preview streams) on a desktop of long window titles;
the places are taken by quiet /preview-stream viewers up to their cap, then in equal parts by
idle persistent connections, heads and bodies that crawl, and clients that do not read the
window lists they asked for. Then NEWCOMERS clients one after another each connect, ask
/healthz and keep their connection (so the cap stays held), each timed from connect to the
reply's last byte. Prints one JSON object: the cap, how many newcomers were answered within the
time allowed, the median and the longest wait in ms.

usage: cap_held.py HELPER_EXE WORK_DIR [NEWCOMERS]"""
import json
import os
import resource
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "support"))
from held_connections import (connect, idle, long_titles_scenario, read_reply, slow_body,  # noqa: E402
                              slow_head, slow_reader, stream)

DESCRIPTOR_LIMIT = 256
CONNECTIONS = 192  # a quarter of the limit stays for the rest of the process
STREAMS = CONNECTIONS // 2
ALLOWED_SECONDS = 10


def start_helper(exe, work):
    status = os.path.join(work, "cap-status.json")
    if os.path.exists(status):
        os.remove(status)  # an earlier run's file names a port no longer served
    scenario = os.path.join(work, "cap-scenario.json")
    with open(scenario, "w") as file:
        json.dump(long_titles_scenario(), file)
    env = dict(os.environ, MIROVALE_REMOTE_SIM_SCENARIO=scenario)
    helper = subprocess.Popen(
        [exe, "--session-helper", "--status-file", status], env=env, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
        preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (DESCRIPTOR_LIMIT, DESCRIPTOR_LIMIT)))
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        try:
            with open(status) as file:
                return helper, json.load(file)["port"]
        except (OSError, ValueError):
            time.sleep(0.05)
    helper.kill()
    raise RuntimeError("the helper wrote no status file")


def newcomer(port):
    """The wait of one new client in ms, or None when it was not answered in time; its
    connection stays open."""
    started = time.monotonic()
    try:
        connection = connect(port, timeout=ALLOWED_SECONDS)
        connection.sendall(b"GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
        if read_reply(connection) != 200:
            return None, connection
    except OSError:
        return None, None
    return (time.monotonic() - started) * 1000, connection


def main():
    exe, work = sys.argv[1], sys.argv[2]
    newcomers = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    resource.setrlimit(resource.RLIMIT_NOFILE, (4096, max(4096, resource.getrlimit(resource.RLIMIT_NOFILE)[1])))
    helper, port = start_helper(exe, work)
    held = []
    try:
        held += [stream(port) for _ in range(STREAMS)]
        kinds = (idle, slow_head, slow_body, slow_reader)
        for i in range(CONNECTIONS - STREAMS):
            held.append(kinds[i % len(kinds)](port))
        waits = []
        for _ in range(newcomers):
            wait, connection = newcomer(port)
            waits.append(wait)
            if connection:
                held.append(connection)
    finally:
        for connection in held:
            connection.close()
        helper.kill()
        helper.wait()
    answered = [wait for wait in waits if wait is not None]
    print(json.dumps({
        "cap_held_connections": CONNECTIONS,
        "cap_held_newcomers": newcomers,
        "cap_held_answered": len(answered),
        "cap_held_new_client_ms_median": statistics.median(answered) if answered else None,
        "cap_held_new_client_ms_max": max(answered) if len(answered) == newcomers else None,
    }, sort_keys=True))


if __name__ == "__main__":
    main()
