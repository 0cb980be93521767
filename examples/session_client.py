#!/usr/bin/env python3
"""A command-line client of the session helper, to try it and to start a controlling service from.

Finds the helper through its status file (the default path, or --status-file) and calls one route
per command:

    session_client.py health
    session_client.py windows | monitors | state
    session_client.py screenshot [--monitor ID | --window ID | --title TEXT] FILE
    session_client.py click X Y [--button left|right|middle] [--double]
    session_client.py move X Y
    session_client.py drag X1 Y1 X2 Y2 [--button B] [--steps N]
    session_client.py scroll DELTA [--at X Y]
    session_client.py type TEXT
    session_client.py key NAME            (enter, ctrl+shift+t, a, ...)
    session_client.py activate (--window ID | --title TEXT)
    session_client.py inspect [--at X Y | --window ID]
    session_client.py watch [--max-width N] [--interval MS] [--count N] [--save DIR]

--json prints the helper's reply as it came. Exit codes: 0 done; 1 the helper answered with a
failure (`ok` false); 2 bad command line; 3 the helper is not running or cannot be reached;
4 the helper refused the request (a 4xx status).

Python standard library; `watch` also needs the websockets package (Debian: python3-websockets).
"""
import argparse
import base64
import json
import os
import sys
import time
import urllib.error
import urllib.request
from pathlib import Path

EXIT_OK, EXIT_FAILED, EXIT_USAGE, EXIT_UNREACHABLE, EXIT_REFUSED = 0, 1, 2, 3, 4
STATUS_FILE_NAME = "session-helper-status.json"
# How often `watch` polls the preview route: a viewer counts as active for 5 s after each poll.
KEEP_ACTIVE_S = 2.0


class ClientError(Exception):
    def __init__(self, message, exit_code):
        super().__init__(message)
        self.exit_code = exit_code


def default_status_file():
    program_data = os.environ.get("PROGRAMDATA") or (r"C:\ProgramData" if os.name == "nt" else None)
    if not program_data:
        return None
    return Path(program_data) / "Mirovale" / "runtime" / STATUS_FILE_NAME


def read_status(path):
    """The status file's JSON; retried briefly, since the file can be missing or held for a moment
    while the helper replaces it."""
    if path is None:
        raise ClientError("no status file: PROGRAMDATA is not set; pass --status-file", EXIT_UNREACHABLE)
    path = Path(path)
    missing = False
    for _ in range(20):
        try:
            status = json.loads(path.read_text(encoding="utf-8"))
            if isinstance(status, dict) and isinstance(status.get("port"), int):
                return status
            missing = False
        except FileNotFoundError:
            missing = True
        except (OSError, ValueError):
            missing = False
        time.sleep(0.05)
    if missing:
        raise ClientError(f"the helper is not running: no status file at {path}", EXIT_UNREACHABLE)
    raise ClientError(f"the status file {path} cannot be read", EXIT_UNREACHABLE)


class Helper:
    def __init__(self, status, timeout):
        self.status = status
        self.port = status["port"]
        self.base = f"http://127.0.0.1:{self.port}"
        self.timeout = timeout

    def request(self, method, path, record=None):
        """The reply's JSON. A worker failure (`ok` false with `error`) raises ClientError."""
        data = None if record is None else json.dumps(record).encode("utf-8")
        headers = {} if record is None else {"Content-Type": "application/json"}
        request = urllib.request.Request(self.base + path, data=data, method=method, headers=headers)
        try:
            with urllib.request.urlopen(request, timeout=self.timeout) as reply:
                value = json.loads(reply.read())
        except urllib.error.HTTPError as error:
            text = error.read().decode("utf-8", "replace").strip()
            raise ClientError(f"{method} {path} refused with {error.code}: {text or error.reason}", EXIT_REFUSED)
        except (urllib.error.URLError, ConnectionError, TimeoutError) as error:
            reason = getattr(error, "reason", error)
            updated = self.status.get("updatedAt")
            age = f"; the status file was last updated {time.time() - updated / 1000:.0f} s ago" if updated else ""
            raise ClientError(f"the helper is not running or not reachable at {self.base}: {reason}{age}",
                              EXIT_UNREACHABLE)
        if isinstance(value, dict) and value.get("ok") is False and "error" in value:
            raise ClientError(f"{method} {path} failed: {value['error']}", EXIT_FAILED)
        return value

    def get(self, path):
        return self.request("GET", path)

    def post(self, path, record):
        return self.request("POST", path, record)


def rect_text(rect):
    return f"{rect['left']},{rect['top']} {rect['width']}x{rect['height']}" if rect else "-"


def show_health(reply):
    return (f"helper pid {reply['pid']} serving {reply['helperEndpoint']} since "
            f"{time.strftime('%Y-%m-%d %H:%M:%S', time.localtime(reply['startedAt'] / 1000))}")


def show_windows(reply):
    return "\n".join(f"{w['id']:>12}  {rect_text(w['bounds']):<22} {'*' if w['isForeground'] else ' '} "
                     f"{w['processId']:>6}  {w['title'] or ''}" for w in reply["windows"])


def show_monitors(reply):
    return "\n".join(f"{m['id']:>3}  {rect_text(m['bounds']):<22} {'primary' if m['isPrimary'] else '       '} "
                     f"{m['deviceName'] or ''}" for m in reply["monitors"])


def show_state(reply):
    return f"foreground: {reply['foregroundWindowId'] or '-'} {reply['foregroundTitle'] or ''}".rstrip()


def element_text(element):
    if element is None:
        return "-"
    name = f" \"{element['name']}\"" if element.get("name") else ""
    return (f"{element['controlType']}{name} class={element['className'] or '-'} "
            f"window={element['nativeWindowHandle'] or '-'} at {rect_text(element['boundingRect'])}")


def show_inspection(reply):
    lines = [f"via {'UI Automation' if reply.get('uia') else 'window handles'}"]
    for member in ("element", "focusedElement", "windowElement"):
        if member in reply:
            lines.append(f"{member}: {element_text(reply[member])}")
    lines += [f"child: {element_text(child)}" for child in reply["windowChildren"]]
    lines += [f"ancestor: {element_text(ancestor)}" for ancestor in reply["ancestors"]]
    return "\n".join(lines)


def window_record(args):
    return {"windowId": args.window, "titleQuery": args.title}


def command_screenshot(helper, args):
    if args.monitor is not None:
        reply = helper.post("/capture-monitor", {"monitorId": args.monitor})
    elif args.window is not None or args.title is not None:
        reply = helper.post("/capture-window", window_record(args))
    else:
        reply = helper.get("/capture-screen")
    Path(args.file).write_bytes(base64.b64decode(reply["base64"]))
    del reply["base64"]
    summary = (f"{args.file}: {reply['mode']} {reply['encodedWidth']}x{reply['encodedHeight']} at "
               f"{reply['left']},{reply['top']} by {reply['captureMethod']}")
    return reply, summary


def command_inspect(helper, args):
    if args.at is not None:
        return helper.post("/ui-at-point", {"x": args.at[0], "y": args.at[1]})
    if args.window is not None:
        return helper.post("/window-ui", {"windowId": args.window})
    return helper.get("/focused-ui")


def command_watch(helper, args):
    try:
        import asyncio

        import websockets
    except ImportError:
        raise ClientError("watch needs the websockets package (Debian: python3-websockets)", EXIT_USAGE)
    settings = {"maxWidth": args.max_width, "intervalMs": args.interval}
    query = "&".join(f"{name}={value}" for name, value in settings.items() if value is not None)
    uri = f"ws://127.0.0.1:{helper.port}/preview-stream" + (f"?{query}" if query else "")
    save = Path(args.save) if args.save else None
    if save:
        save.mkdir(parents=True, exist_ok=True)
    record = {name: value for name, value in settings.items() if value is not None}

    # The stream's start restores the helper's default preview settings, and a capture begun
    # before the next poll re-applies ours may still be stored after it: such a preview's image is
    # wider than asked for, and is not shown. The helper raises a width below 320 to 320.
    widest = max(args.max_width, 320) if args.max_width is not None else None

    async def keep_viewer_active():
        # The stream carries new previews only while a viewer polls; each poll also sets the
        # preview's width and interval again.
        while True:
            await asyncio.to_thread(helper.post, "/capture-screen-preview", record)
            await asyncio.sleep(KEEP_ACTIVE_S)

    async def watch():
        received = 0
        # A first poll stores a preview of the requested width, which the stream then sends first.
        await asyncio.to_thread(helper.post, "/capture-screen-preview", record)
        async with websockets.connect(uri, max_size=None, open_timeout=helper.timeout, close_timeout=2) as stream:
            poller = None
            try:
                last = None
                while args.count is None or received < args.count:
                    receive = asyncio.ensure_future(stream.recv())
                    done, _ = await asyncio.wait({receive} | ({poller} if poller else set()),
                                                 return_when=asyncio.FIRST_COMPLETED)
                    if poller in done:
                        receive.cancel()
                        poller.result()  # raises the poll's ClientError
                    preview = json.loads(receive.result())
                    if poller is None:
                        # The stream sends its first preview after its start has reset the
                        # settings, so a poll from now on is not undone by it.
                        poller = asyncio.create_task(keep_viewer_active())
                    if preview.get("previewSequence") == last:
                        continue  # the first preview of a fresh helper arrives twice
                    if widest is not None and preview.get("encodedWidth", 0) > widest:
                        continue
                    last = preview.get("previewSequence")
                    received += 1
                    stamp = time.strftime("%H:%M:%S", time.localtime(preview["capturedAt"] / 1000))
                    line = (f"#{preview['previewSequence']} {preview['encodedWidth']}x{preview['encodedHeight']} "
                            f"captured {stamp}.{preview['capturedAt'] % 1000:03d}")
                    if save:
                        frame = save / f"preview-{preview['previewSequence']}.jpg"
                        frame.write_bytes(base64.b64decode(preview["base64"]))
                        line += f" -> {frame}"
                    print(line, flush=True)
            finally:
                if poller:
                    poller.cancel()
        return received

    try:
        received = asyncio.run(watch())
    except KeyboardInterrupt:
        return None, None
    except (OSError, asyncio.TimeoutError, websockets.exceptions.WebSocketException) as error:
        if isinstance(error, websockets.exceptions.InvalidStatusCode):
            raise ClientError(f"/preview-stream refused with {error.status_code}", EXIT_REFUSED)
        raise ClientError(f"the preview stream at {uri} failed: {error}", EXIT_UNREACHABLE)
    return None, f"{received} preview{'' if received == 1 else 's'}"


def run(helper, args):
    """(reply, text) of the command; text is what is printed without --json."""
    command = args.command
    if command == "health":
        reply = helper.get("/healthz")
        return reply, show_health(reply)
    if command in ("windows", "monitors", "state"):
        reply = helper.get("/" + command)
        return reply, {"windows": show_windows, "monitors": show_monitors, "state": show_state}[command](reply)
    if command == "screenshot":
        return command_screenshot(helper, args)
    if command == "click":
        reply = helper.post("/click", {"x": args.x, "y": args.y, "button": args.button, "doubleClick": args.double})
        return reply, f"{'double-' if reply['doubleClick'] else ''}clicked {reply['button']} at {args.x},{args.y}"
    if command == "move":
        reply = helper.post("/move", {"x": args.x, "y": args.y})
        return reply, f"moved to {args.x},{args.y}"
    if command == "drag":
        reply = helper.post("/drag", {"startX": args.x1, "startY": args.y1, "endX": args.x2, "endY": args.y2,
                                      "button": args.button, "steps": args.steps})
        return reply, f"dragged {reply['button']} in {reply['steps']} steps"
    if command == "scroll":
        x, y = args.at if args.at else (None, None)
        reply = helper.post("/scroll", {"x": x, "y": y, "deltaY": args.delta})
        return reply, f"scrolled {args.delta}"
    if command == "type":
        reply = helper.post("/type", {"text": args.text})
        return reply, f"typed {reply['length']} characters by {reply['method']}"
    if command == "key":
        reply = helper.post("/press-key", {"key": args.name})
        return reply, f"pressed {'chord ' if reply.get('chord') else ''}{args.name}"
    if command == "activate":
        reply = helper.post("/activate-window", window_record(args))
        if not reply["ok"]:
            raise ClientError(f"window {reply['windowId']} was not brought to the foreground", EXIT_FAILED)
        return reply, f"activated {reply['windowId']}"
    if command == "inspect":
        reply = command_inspect(helper, args)
        return reply, show_inspection(reply)
    return command_watch(helper, args)


def parser():
    top = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    top.add_argument("--status-file", help="the helper's status file (default: under PROGRAMDATA)")
    top.add_argument("--json", action="store_true", help="print the helper's reply as JSON")
    top.add_argument("--timeout", type=float, default=30.0, help="seconds to wait for a reply")
    commands = top.add_subparsers(dest="command", required=True)
    for name in ("health", "windows", "monitors", "state"):
        commands.add_parser(name)
    shot = commands.add_parser("screenshot", help="write a JPEG of the desktop, a monitor or a window")
    which = shot.add_mutually_exclusive_group()
    which.add_argument("--monitor", metavar="ID")
    which.add_argument("--window", metavar="ID")
    which.add_argument("--title", metavar="TEXT", help="a part of the window's title")
    shot.add_argument("file")
    click = commands.add_parser("click")
    click.add_argument("x", type=int)
    click.add_argument("y", type=int)
    click.add_argument("--button", default="left", choices=("left", "right", "middle"))
    click.add_argument("--double", action="store_true")
    move = commands.add_parser("move")
    move.add_argument("x", type=int)
    move.add_argument("y", type=int)
    drag = commands.add_parser("drag")
    for name in ("x1", "y1", "x2", "y2"):
        drag.add_argument(name, type=int)
    drag.add_argument("--button", default="left", choices=("left", "right", "middle"))
    drag.add_argument("--steps", type=int)
    scroll = commands.add_parser("scroll", help="wheel notches: positive away from the user")
    scroll.add_argument("delta", type=int)
    scroll.add_argument("--at", nargs=2, type=int, metavar=("X", "Y"))
    commands.add_parser("type").add_argument("text")
    commands.add_parser("key").add_argument("name")
    activate = commands.add_parser("activate")
    target = activate.add_mutually_exclusive_group(required=True)
    target.add_argument("--window", metavar="ID")
    target.add_argument("--title", metavar="TEXT")
    inspect = commands.add_parser("inspect", help="the focused element, a window's, or the one at a point")
    where = inspect.add_mutually_exclusive_group()
    where.add_argument("--at", nargs=2, type=int, metavar=("X", "Y"))
    where.add_argument("--window", metavar="ID")
    watch = commands.add_parser("watch", help="print each live preview as it arrives")
    watch.add_argument("--max-width", type=int)
    watch.add_argument("--interval", type=int, metavar="MS")
    watch.add_argument("--count", type=int, help="stop after this many previews")
    watch.add_argument("--save", metavar="DIR", help="write each preview as DIR/preview-SEQUENCE.jpg")
    return top


def main(argv=None):
    args = parser().parse_args(argv)
    try:
        status_file = args.status_file or default_status_file()
        helper = Helper(read_status(status_file), args.timeout)
        reply, text = run(helper, args)
    except ClientError as error:
        print(f"session_client: {error}", file=sys.stderr)
        return error.exit_code
    if args.json and reply is not None:
        print(json.dumps(reply, indent=2, ensure_ascii=False))
    elif text:
        print(text)
    return EXIT_OK


if __name__ == "__main__":
    sys.exit(main())
