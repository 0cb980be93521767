#!/usr/bin/env python3
"""Loopback load on GET /healthz: the helper (Release build) beside nginx serving the same JSON
from one worker process, each driven by wrk (one thread, 50 persistent connections) in
alternating rounds on this machine. Prints one JSON object: requests per second, p99 latency and
server CPU time per request of both (medians of the rounds), and healthz_vs_nginx, ours divided
by nginx in requests per second, the median of the rounds' ratios. With CAPTURE_BENCH, also the
same load on a helper serving a simulated 1920 x 1080 desktop (capture_bench --serve-desktop)
while another client loops GET /capture-screen on it: the p99 of /healthz meanwhile.

usage: healthz_load.py HELPER_EXE WORK_DIR [ROUNDS] [SECONDS] [CAPTURE_BENCH]"""
import json
import os
import re
import socket
import statistics
import subprocess
import sys
import threading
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


def start_helper(exe, work, arguments=None):
    status = os.path.join(work, "status.json")
    if os.path.exists(status):
        os.remove(status)  # a file left by an earlier run would name its port
    command = [exe] + (arguments or ["--session-helper", "--status-file"]) + [status]
    helper = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 60
    port = None
    while port is None:
        try:
            with open(status) as file:
                port = json.load(file)["port"]
        except (OSError, ValueError):
            if time.monotonic() > deadline:
                raise RuntimeError("the helper wrote no status file")
            time.sleep(0.05)
    wait_for_port(port)
    return helper, port


def read_reply(connection, pending):
    """Reads one reply with a Content-Length from the socket; returns (status, rest of the bytes)."""
    while b"\r\n\r\n" not in pending:
        chunk = connection.recv(1 << 20)
        if not chunk:
            raise RuntimeError("the helper closed the connection")
        pending += chunk
    head, pending = pending.split(b"\r\n\r\n", 1)
    length = int(re.search(rb"(?i)content-length:\s*(\d+)", head).group(1))
    while len(pending) < length:
        chunk = connection.recv(1 << 20)
        if not chunk:
            raise RuntimeError("the helper closed the connection")
        pending += chunk
    return int(head.split()[1]), pending[length:]


def loop_screenshots(port, stop, counts):
    """GET /capture-screen on one persistent connection until `stop` is set."""
    with socket.create_connection(("127.0.0.1", port)) as connection:
        pending = b""
        while not stop.is_set():
            connection.sendall(b"GET /capture-screen HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
            status, pending = read_reply(connection, pending)
            if status != 200:
                raise RuntimeError("GET /capture-screen answered %d" % status)
            counts.append(time.monotonic())


def healthz_during_screenshots(capture_bench, work, seconds):
    """The /healthz load on a helper whose simulated desktop another client captures meanwhile."""
    helper, port = start_helper(capture_bench, work, ["--serve-desktop", "1920", "1080", "still"])
    stop, counts = threading.Event(), []
    looper = threading.Thread(target=loop_screenshots, args=(port, stop, counts))
    try:
        looper.start()
        run = run_wrk("http://127.0.0.1:%d/healthz" % port, seconds, [helper.pid])
    finally:
        stop.set()
        looper.join()
        helper.kill()
        helper.wait()
    return {"requests_per_second": run["requests_per_second"], "p99_ms": run["p99_ms"],
            "screenshots_per_second": len(counts) / seconds}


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
    capture_bench = sys.argv[5] if len(sys.argv) > 5 else None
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
        # The master listens before it starts its worker.
        deadline = time.monotonic() + 15
        while not children(nginx.pid) and time.monotonic() < deadline:
            time.sleep(0.05)
        nginx_pids = [nginx.pid] + children(nginx.pid)
        ours, theirs = [], []
        for _ in range(rounds):
            ours.append(run_wrk("http://127.0.0.1:%d/healthz" % helper_port, seconds, [helper.pid]))
            theirs.append(run_wrk("http://127.0.0.1:%d/healthz" % nginx_port, seconds, nginx_pids))
    finally:
        helper.kill()
        helper.wait()
        if nginx:
            # A fast shutdown through the master, which ends its worker too (killing the master
            # alone would leave the worker serving).
            nginx.terminate()
            try:
                nginx.wait(timeout=10)
            except subprocess.TimeoutExpired:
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
    if capture_bench:
        report["healthz_during_screenshots"] = healthz_during_screenshots(capture_bench, work, seconds)
    print(json.dumps(report, sort_keys=True))


if __name__ == "__main__":
    main()
