#!/usr/bin/env python3
"""Loopback load on GET /healthz: the helper (Release build) beside nginx serving the same JSON
from one worker process, each driven by wrk (one thread, 50 persistent connections) in
alternating rounds on this machine. Prints one JSON object: requests per second, p99 latency and
server CPU time per request of both (medians of the rounds), and healthz_vs_nginx, ours divided
by nginx in requests per second, the median of the rounds' ratios.

usage: healthz_load.py HELPER_EXE WORK_DIR [ROUNDS] [SECONDS]"""
import json
import os
import re
import socket
import statistics
import subprocess
import sys
import time

CONNECTIONS = 50


def wait_for_port(port, timeout=15.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            time.sleep(0.05)
    raise RuntimeError("nothing listens on port %d" % port)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def cpu_seconds(pids):
    """User plus system CPU time of the processes, in seconds."""
    ticks = os.sysconf("SC_CLK_TCK")
    total = 0
    for pid in pids:
        with open("/proc/%d/stat" % pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        total += int(fields[11]) + int(fields[12])
    return total / ticks


def children(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as listing:
            return [int(child) for child in listing.read().split()]
    except OSError:
        return []


def to_ms(value, unit):
    return float(value) * {"us": 0.001, "ms": 1.0, "s": 1000.0}[unit]


def run_wrk(url, seconds, pids):
    before = cpu_seconds(pids)
    out = subprocess.run(["wrk", "-t1", "-c%d" % CONNECTIONS, "-d%ds" % seconds, "--latency", url],
                         capture_output=True, text=True, check=True).stdout
    cpu = cpu_seconds(pids) - before
    rate = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
    requests = int(re.search(r"(\d+) requests in", out).group(1))
    p99 = re.search(r"99%\s+([\d.]+)(us|ms|s)", out)
    if re.search(r"Non-2xx|Socket errors", out):
        raise RuntimeError("wrk saw errors:\n" + out)
    return {"requests_per_second": rate, "p99_ms": to_ms(*p99.groups()),
            "cpu_us_per_request": cpu / max(requests, 1) * 1e6}


def start_helper(exe, work):
    status = os.path.join(work, "status.json")
    helper = subprocess.Popen([exe, "--session-helper", "--status-file", status],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 15
    while not os.path.exists(status) and time.monotonic() < deadline:
        time.sleep(0.05)
    with open(status) as file:
        port = json.load(file)["port"]
    wait_for_port(port)
    return helper, port


def start_nginx(work, body):
    port = free_port()
    config = os.path.join(work, "nginx.conf")
    escaped = body.replace("\\", "\\\\").replace("'", "\\'")
    with open(config, "w") as file:
        file.write(f"""worker_processes 1;
daemon off;
pid {work}/nginx.pid;
error_log {work}/nginx-error.log;
events {{ worker_connections 1024; }}
http {{
  access_log off;
  client_body_temp_path {work}/body; proxy_temp_path {work}/proxy; fastcgi_temp_path {work}/fastcgi;
  uwsgi_temp_path {work}/uwsgi; scgi_temp_path {work}/scgi;
  keepalive_requests 100000000;
  server {{
    listen 127.0.0.1:{port};
    location = /healthz {{ default_type application/json; return 200 '{escaped}'; }}
  }}
}}
""")
    nginx = subprocess.Popen(["nginx", "-c", config, "-p", work], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    wait_for_port(port)
    return nginx, port


def main():
    exe, work = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    seconds = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    helper, helper_port = start_helper(exe, work)
    nginx = None
    try:
        with socket.create_connection(("127.0.0.1", helper_port)) as probe:
            probe.sendall(b"GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
            reply = b""
            while chunk := probe.recv(65536):
                reply += chunk
        body = reply.split(b"\r\n\r\n", 1)[1].decode()
        nginx, nginx_port = start_nginx(work, body)
        nginx_pids = [nginx.pid] + children(nginx.pid)
        ours, theirs = [], []
        for _ in range(rounds):
            ours.append(run_wrk("http://127.0.0.1:%d/healthz" % helper_port, seconds, [helper.pid]))
            theirs.append(run_wrk("http://127.0.0.1:%d/healthz" % nginx_port, seconds, nginx_pids))
    finally:
        helper.kill()
        helper.wait()
        if nginx:
            nginx.kill()
            nginx.wait()

    def median(runs, key):
        return statistics.median(run[key] for run in runs)

    keys = ("requests_per_second", "p99_ms", "cpu_us_per_request")
    report = {
        "healthz_rounds": rounds,
        "healthz_ours": {key: median(ours, key) for key in keys},
        "healthz_nginx": {key: median(theirs, key) for key in keys},
        "healthz_vs_nginx": statistics.median(
            o["requests_per_second"] / t["requests_per_second"] for o, t in zip(ours, theirs)),
    }
    print(json.dumps(report, sort_keys=True))


if __name__ == "__main__":
    main()
