#!/usr/bin/env python3
"""Serves the live viewer of the session helper on the loopback interface.

    serve.py [--status-file PATH] [--port N]

then open the address it prints (add ?maxWidth=960&intervalMs=100 to change the preview). The
page connects to the helper's /preview-stream itself; the helper admits it because the page's
origin is a loopback page. The helper sends no CORS headers, so the page's JSON requests
(/capture-screen-preview to keep the viewer active, /monitors, /click) go to this server, which
passes them on unchanged, the page's Origin included, so the helper judges them as it would the
page's own. Python standard library only.
"""
import argparse
import http.server
import json
import os
import sys
import time
import urllib.error
import urllib.request
from pathlib import Path

HERE = Path(__file__).resolve().parent
STATIC = {"/": ("index.html", "text/html; charset=utf-8"), "/index.html": ("index.html", "text/html; charset=utf-8"),
          "/viewer.js": ("viewer.js", "text/javascript; charset=utf-8")}
PASSED_ON = {("GET", "/monitors"), ("POST", "/capture-screen-preview"), ("POST", "/click")}
STATUS_FILE_NAME = "session-helper-status.json"
STATUS_READ_ATTEMPTS = 20


def default_status_file():
    program_data = os.environ.get("PROGRAMDATA") or (r"C:\ProgramData" if os.name == "nt" else None)
    return Path(program_data) / "Mirovale" / "runtime" / STATUS_FILE_NAME if program_data else None


class ViewerHandler(http.server.BaseHTTPRequestHandler):
    status_file = None

    def helper_port(self):
        # Read afresh each time, so that a restarted helper is found; retried briefly, since the
        # file can be missing or held for a moment while the helper replaces it.
        for attempt in range(STATUS_READ_ATTEMPTS):
            try:
                return json.loads(Path(self.status_file).read_text(encoding="utf-8"))["port"]
            except (OSError, ValueError):
                if attempt + 1 == STATUS_READ_ATTEMPTS:
                    raise
                time.sleep(0.05)

    def reply(self, status, body, content_type):
        self.send_response(status)
        if content_type:
            self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def pass_on(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else None
        headers = {name: self.headers[name] for name in ("Content-Type", "Origin") if self.headers[name]}
        request = urllib.request.Request(f"http://127.0.0.1:{self.helper_port()}{self.path}", data=body,
                                         method=self.command, headers=headers)
        try:
            with urllib.request.urlopen(request, timeout=60) as answer:
                self.reply(answer.status, answer.read(), answer.headers.get("Content-Type"))
        except urllib.error.HTTPError as error:
            self.reply(error.code, error.read(), error.headers.get("Content-Type"))

    def serve(self):
        path = self.path.split("?", 1)[0]
        try:
            if (self.command, path) in PASSED_ON:
                return self.pass_on()
            if self.command == "GET" and path == "/helper.json":
                return self.reply(200, json.dumps({"port": self.helper_port()}).encode(), "application/json")
            if self.command == "GET" and path in STATIC:
                name, content_type = STATIC[path]
                return self.reply(200, (HERE / name).read_bytes(), content_type)
            self.reply(404, b"", None)
        except (OSError, ValueError, KeyError) as error:
            self.reply(502, f"the helper cannot be reached: {error}".encode(), "text/plain; charset=utf-8")

    do_GET = do_POST = serve

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--status-file", default=default_status_file(), help="the helper's status file")
    parser.add_argument("--port", type=int, default=0, help="the viewer's port (default: any free one)")
    args = parser.parse_args()
    if not args.status_file:
        parser.error("no status file: PROGRAMDATA is not set; pass --status-file")
    ViewerHandler.status_file = args.status_file
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), ViewerHandler)
    print(f"viewer: http://127.0.0.1:{server.server_port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        return 0


if __name__ == "__main__":
    sys.exit(main())
