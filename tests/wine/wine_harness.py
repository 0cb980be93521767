"""Runs the Windows build's programs under Wine in a virtual X display, for the Wine tests.

A `WineSession` owns an Xvfb display, a private copy of a Wine prefix (made once from scratch
as build/wine-prefix-template and copied per session, so sessions never share a wineserver) and
every Windows process started in it. `WineTestCase` gives the test classes of one module one
session and ends the processes a class started when the class ends.

    class HealthTest(WineTestCase):
        def test_answers(self):
            helper = self.wine.start_helper()
            self.assertEqual(helper.get("/healthz").status, 200)

A new file tests/wine/test_<name>.py becomes a CTest test of its own (label `wine`) at the next
build of the Windows flavour.

Every wait has a deadline; every Wine process runs under `timeout`, since an unimplemented
Windows function can drop Wine into its debugger and hang. Programs come from the environment
(SESSION_HELPER_EXE, FIXTURE_APP_EXE, LOOPBACK_GET_EXE) or else from build/windows. Wine sets some Windows
environment variables itself (PROGRAMDATA among them); pass those as `windows_env`.

Python 3 standard library only.
"""

import contextlib
import fcntl
import itertools
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO_ROOT / "tests" / "support"))
from loopback_http import request  # noqa: E402
WINDOWS_BUILD = REPO_ROOT / "build" / "windows"
PREFIX_TEMPLATE = Path(os.environ.get("WINE_PREFIX_TEMPLATE", REPO_ROOT / "build" / "wine-prefix-template"))

SCREEN = "1920x1080x24"
# No Mono or Gecko installers: they would open dialogs and are not needed.
DLL_OVERRIDES = "mscoree,mshtml="
# The helper's switch that admits every local process: the tests talk to it from Linux, whose
# processes Wine names no owner for in its connection table.
ADMIT_OTHER_USERS = {"MIROVALE_REMOTE_ALLOW_OTHER_USERS": "1"}
# Default upper bound for the life of any one Wine process and of the display, so that nothing
# hung or left behind by a killed test run outlives it for long.
PROCESS_LIMIT_S = 900


def session_helper_exe():
    return Path(os.environ.get("SESSION_HELPER_EXE", WINDOWS_BUILD / "session-helper.exe"))


def fixture_app_exe():
    return Path(os.environ.get("FIXTURE_APP_EXE", WINDOWS_BUILD / "fixture-app.exe"))


def loopback_get_exe():
    return Path(os.environ.get("LOOPBACK_GET_EXE", WINDOWS_BUILD / "loopback-get.exe"))


def require_file(exe):
    if not exe.is_file():
        raise FileNotFoundError(f"{exe} is missing: build it with scripts/build windows")
    return exe


def windows_path(path):
    """The Windows path of a Linux path: Wine maps the Linux root to drive Z:."""
    return "Z:" + str(Path(path).absolute()).replace("/", "\\")


def linux_path(path):
    """The Linux path of a Windows path on drive Z:."""
    if not path[:3].upper() == "Z:\\":
        raise ValueError(f"not a path on drive Z: {path!r}")
    return Path("/" + path[3:].replace("\\", "/"))


def wait_until(condition, timeout, what, interval=0.05):
    """Polls `condition` until it returns a true value, which is returned; raises TimeoutError
    naming `what` when `timeout` seconds pass first."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise TimeoutError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


class XServer:
    """An X server started with `-displayfd`: it picks its display number itself and is ready
    once it has written it. `command` is the server and its arguments, without `-displayfd`."""

    def __init__(self, command, life_limit_s, timeout=30):
        self.program = Path(command[0]).name
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["timeout", str(life_limit_s), command[0], "-displayfd", str(write_end), *command[1:]],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
        finally:
            os.close(write_end)
        try:
            self.number = self._read_display_number(read_end, timeout)
        except Exception:
            self.stop()
            raise
        finally:
            os.close(read_end)
        self.name = f":{self.number}"

    def _read_display_number(self, read_end, timeout):
        # The server writes the number once it accepts connections, and closes nothing: read up
        # to the line break.
        os.set_blocking(read_end, False)
        text = b""

        def number_written():
            nonlocal text
            with contextlib.suppress(BlockingIOError):
                text += os.read(read_end, 64)
            if self.process.poll() is not None:
                raise RuntimeError(f"{self.program} exited with code {self.process.returncode}")
            return b"\n" in text

        wait_until(number_written, timeout, f"{self.program} to pick a display")
        return int(text.split(b"\n")[0])

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class VirtualDisplay(XServer):
    """An Xvfb server: one 1920 x 1080 monitor."""

    def __init__(self, life_limit_s, folder=None, timeout=30):
        super().__init__(["Xvfb", "-screen", "0", SCREEN, "-nolisten", "tcp"], life_limit_s, timeout)


# Two dummy screens joined by Xinerama: the second stands right of the first.
TWO_MONITOR_SIZES = ((1920, 1080), (1280, 1024))
# The screen of one dummy device. 32 MiB of video memory hold the larger screen; the wide sync
# ranges admit every mode the driver offers.
_DUMMY_SCREEN = """
Section "Device"
  Identifier "device{index}"
  Driver "dummy"
  VideoRam 32768
EndSection
Section "Monitor"
  Identifier "monitor{index}"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen{index}"
  Device "device{index}"
  Monitor "monitor{index}"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual {width} {height}
  EndSubSection
EndSection
"""


def two_monitor_xorg_config():
    """The Xorg configuration of TWO_MONITOR_SIZES: no input devices are looked for (there are
    none), and the screens are laid out left to right."""
    screens = "".join(_DUMMY_SCREEN.format(index=i, width=w, height=h) for i, (w, h) in enumerate(TWO_MONITOR_SIZES))
    return ('Section "ServerFlags"\n  Option "Xinerama" "true"\n  Option "AutoAddDevices" "false"\n'
            '  Option "AutoAddGPU" "false"\nEndSection\n' + screens +
            'Section "ServerLayout"\n  Identifier "layout"\n  Screen 0 "screen0" 0 0\n'
            '  Screen 1 "screen1" RightOf "screen0"\nEndSection\n')


# What Wine needs to list both monitors of a TwoMonitorDisplay (as WineSession's `registry`):
# with XVidMode its desktop process gives up while registering the second display adapter.
TWO_MONITOR_REGISTRY = ((r"HKCU\Software\Wine\X11 Driver", "UseXVidMode", "N"),)


class TwoMonitorDisplay(XServer):
    """An Xorg server with the dummy video driver and two monitors side by side
    (TWO_MONITOR_SIZES), its configuration and log in `folder`. The server binary is started
    directly rather than through Debian's Xorg wrapper, which lets only console users start a
    server: with the dummy driver Xorg needs no privileges, so any user can run it."""

    XORG = "/usr/lib/xorg/Xorg"

    def __init__(self, life_limit_s, folder, timeout=30):
        config = Path(folder) / "xorg.conf"
        config.write_text(two_monitor_xorg_config(), encoding="ascii")
        program = self.XORG if os.access(self.XORG, os.X_OK) else "Xorg"
        super().__init__([program, "-noreset", "-nolisten", "tcp", "-novtswitch", "-sharevts", "-config",
                          str(config), "-logfile", str(Path(folder) / "xorg.log")], life_limit_s, timeout)


def wine_environment(prefix, display):
    env = dict(os.environ)
    env.update(WINEPREFIX=str(prefix), WINEDEBUG="-all", WINEDLLOVERRIDES=DLL_OVERRIDES, DISPLAY=display)
    return env


def run_wine_tool(args, env, timeout):
    subprocess.run(["timeout", "-k", "5", str(timeout), *args], env=env, check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def ensure_prefix_template():
    """Makes the shared prefix template once (about 15 s), in an Xvfb display of its own so that
    every template is made alike whatever display a session uses; later calls return at once. A
    lock keeps concurrent sessions from making it twice."""
    PREFIX_TEMPLATE.parent.mkdir(parents=True, exist_ok=True)
    with open(f"{PREFIX_TEMPLATE}.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if PREFIX_TEMPLATE.is_dir():
            return
        staging = Path(f"{PREFIX_TEMPLATE}.staging")
        shutil.rmtree(staging, ignore_errors=True)
        display = VirtualDisplay(PROCESS_LIMIT_S)
        try:
            env = wine_environment(staging, display.name)
            run_wine_tool(["wineboot", "-i"], env, 300)
            # The product targets Windows 10; Wine reports Windows 7 otherwise.
            run_wine_tool(["wine", "winecfg", "/v", "win10"], env, 120)
            run_wine_tool(["wineserver", "-w"], env, 120)
        finally:
            display.stop()
        staging.rename(PREFIX_TEMPLATE)


class HelperProcess:
    """session-helper.exe serving; talks HTTP to it from Linux."""

    def __init__(self, process, status_path, stderr_path):
        self.process = process
        self.status_path = status_path
        self.stderr_path = stderr_path
        self.status = None

    @property
    def port(self):
        return self.status["port"]

    def stderr_text(self):
        return self.stderr_path.read_text(errors="replace")

    def read_status(self):
        """The status file's JSON, or None while it is missing or partly written."""
        try:
            return json.loads(self.status_path.read_text(encoding="utf-8"))
        except (OSError, ValueError):
            return None

    def wait_for_status(self, timeout):
        def port_known():
            if self.process.poll() is not None:
                raise RuntimeError(
                    f"session-helper.exe exited with code {self.process.returncode}: {self.stderr_text()!r}")
            status = self.read_status()
            return status if status and isinstance(status.get("port"), int) else None

        self.status = wait_until(port_known, timeout, f"the status file {self.status_path}")
        return self.status

    def request(self, method, path, body=None, headers=None, timeout=30):
        return request(self.port, method, path, body, headers, timeout)

    def get(self, path, **kwargs):
        return self.request("GET", path, **kwargs)

    def head(self, path, **kwargs):
        return self.request("HEAD", path, **kwargs)

    def post_json(self, path, value, **kwargs):
        body = json.dumps(value).encode("utf-8")
        return self.request("POST", path, body=body, headers={"Content-Type": "application/json"}, **kwargs)

    def get_json(self, path, **kwargs):
        """GET that must answer 200; returns the reply's JSON."""
        reply = self.get(path, **kwargs)
        if reply.status != 200:
            raise AssertionError(f"GET {path}: {reply!r}")
        return reply.json()


class FixtureProcess:
    """fixture-app.exe: its windows and the events it logs, one JSON object per line."""

    def __init__(self, process, log_path):
        self.process = process
        self.log_path = log_path
        self.events = []
        self._offset = 0
        self._partial = b""
        self.ready = None

    @property
    def pid(self):
        return self.ready["pid"]

    @property
    def windows(self):
        """Window ids by fixture name: red, green, blank, hidden, edit."""
        return self.ready["windows"]

    def refresh(self):
        """Reads the lines logged since the last call into `events`."""
        try:
            with open(self.log_path, "rb") as log:
                log.seek(self._offset)
                data = log.read()
        except FileNotFoundError:
            return self.events
        self._offset += len(data)
        lines = (self._partial + data).split(b"\n")
        self._partial = lines.pop()
        self.events.extend(json.loads(line) for line in lines if line.strip())
        return self.events

    def mark(self):
        """The index of the next event to come; pass it as `after` to wait only for new ones."""
        return len(self.refresh())

    def wait_for_event(self, predicate, timeout=10, after=0, what="a fixture event"):
        """The first event at index `after` or later for which `predicate` holds."""

        def matching():
            if self.process.poll() is not None:
                raise RuntimeError(f"fixture-app.exe exited with code {self.process.returncode}")
            return next((event for event in self.refresh()[after:] if predicate(event)), None)

        return wait_until(matching, timeout, what)

    def events_since(self, after):
        return self.refresh()[after:]


class WineSession:
    """A display, a private Wine prefix and the Windows processes started in them. Programs and
    the display end after `process_limit_s` seconds at the latest (0: never).

    `display_type` makes the X server: VirtualDisplay (one monitor) or TwoMonitorDisplay.
    `registry` holds values written into the prefix before any program runs, as
    (key, name, text) rows."""

    def __init__(self, process_limit_s=PROCESS_LIMIT_S, display_type=None, registry=()):
        self.temp_dir = Path(tempfile.mkdtemp(prefix="wine-session-"))
        self.prefix = self.temp_dir / "prefix"
        self.processes = []
        self._launch_numbers = itertools.count()
        self.process_limit_s = process_limit_s
        self.display = None
        try:
            self.display = (display_type or VirtualDisplay)(process_limit_s, self.temp_dir)
            ensure_prefix_template()
            subprocess.run(["cp", "-a", str(PREFIX_TEMPLATE), str(self.prefix)], check=True)
            self.env = wine_environment(self.prefix, self.display.name)
            for key, name, text in registry:
                run_wine_tool(["wine", "reg", "add", key, "/v", name, "/t", "REG_SZ", "/d", text, "/f"], self.env, 120)
            if registry:
                # Wine's desktop process, started by the first program, read its settings before
                # the write: end the server (which saves the registry) so that everything starts
                # afresh with them.
                with contextlib.suppress(subprocess.CalledProcessError):  # already ended by itself
                    run_wine_tool(["wineserver", "-k"], self.env, 60)
                run_wine_tool(["wineserver", "-w"], self.env, 60)
        except Exception:
            if self.display:
                self.display.stop()
            shutil.rmtree(self.temp_dir, ignore_errors=True)
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def path(self, name):
        """A path in this session's temporary folder (removed at the end)."""
        return self.temp_dir / name

    def _launcher(self, exe, windows_env):
        """What `wine` starts: the program itself, or, when Windows environment variables are to
        be set, a batch file that sets them and then runs it. Wine sets some variables (such as
        PROGRAMDATA) from its registry, overriding the Linux environment, so they cannot be
        passed from Linux."""
        exe = require_file(Path(exe))
        if not windows_env:
            return [str(exe)]
        lines = ["@echo off"]
        for name, value in windows_env.items():
            if any(c in f"{name}{value or ''}" for c in '"%\r\n^&|<>'):
                raise ValueError(f"cannot set {name}={value!r} through a batch file")
            lines.append(f'set "{name}={value or ""}"')
        lines.append(f'"{windows_path(exe)}" %*')
        batch = self.path(f"launch-{next(self._launch_numbers)}.bat")
        batch.write_text("\r\n".join(lines) + "\r\n", encoding="ascii")
        return ["cmd", "/c", windows_path(batch)]

    def _command(self, exe, args, limit, windows_env=None):
        return ["timeout", "-k", "5", str(limit), "wine", *self._launcher(exe, windows_env), *[str(a) for a in args]]

    def _environment(self, extra_env):
        env = dict(self.env)
        env.update(extra_env or {})
        return env

    def run(self, exe, args=(), timeout=60, extra_env=None, windows_env=None):
        """Runs a program to its end. `extra_env` adds Linux environment variables (which Wine
        passes on, except those it sets itself); `windows_env` sets variables inside Windows (None
        or an empty text removes one, as cmd cannot hold empty variables). Returns the CompletedProcess with text output whose CR LF line
        ends (Wine's console) are turned into LF; returncode 124 means it timed out."""
        completed = subprocess.run(self._command(exe, args, timeout, windows_env),
                                   env=self._environment(extra_env), stdin=subprocess.DEVNULL,
                                   capture_output=True, start_new_session=True)
        completed.stdout = completed.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
        completed.stderr = completed.stderr.decode("utf-8", "replace").replace("\r\n", "\n")
        return completed

    def spawn(self, exe, args=(), extra_env=None, windows_env=None, stdout=subprocess.DEVNULL,
              stderr=subprocess.DEVNULL):
        """Starts a program that runs until `kill` or the end of the session; the environment
        as for `run`."""
        process = subprocess.Popen(self._command(exe, args, self.process_limit_s, windows_env),
                                   env=self._environment(extra_env),
                                   stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr,
                                   start_new_session=True)
        self.processes.append(process)
        return process

    def kill(self, process):
        """Ends a program started by `spawn`: `timeout` and the Wine process under it."""
        if process.poll() is None:
            with contextlib.suppress(ProcessLookupError):
                os.killpg(process.pid, signal.SIGKILL)
        process.wait()

    def kill_started_since(self, count):
        """Ends the programs started after the first `count` ones."""
        for process in self.processes[count:]:
            self.kill(process)

    def start_helper(self, status_file=None, pass_status_file=True, args=(), extra_env=None, windows_env=None,
                     timeout=60, admit_other_users=True):
        """Starts session-helper.exe with --session-helper and waits until the status file names
        a port. The status file is passed with --status-file (by default one in the session's
        folder); with `pass_status_file` false the helper picks its default path, which
        `status_file` must then name. Unless `admit_other_users` is false, the helper serves the
        tests' Linux processes (ADMIT_OTHER_USERS)."""
        status_path = Path(status_file) if status_file else self.path(f"status-{len(self.processes)}.json")
        stderr_path = self.path(f"helper-stderr-{len(self.processes)}.txt")
        status_args = ["--status-file", windows_path(status_path)] if pass_status_file else []
        with open(stderr_path, "wb") as stderr:
            process = self.spawn(session_helper_exe(), ["--session-helper", *status_args, *args],
                                 extra_env={**(ADMIT_OTHER_USERS if admit_other_users else {}), **(extra_env or {})},
                                 windows_env=windows_env, stderr=stderr)
        helper = HelperProcess(process, status_path, stderr_path)
        helper.wait_for_status(timeout)
        return helper

    def start_fixture(self, offset=(0, 0), timeout=60):
        """Starts fixture-app.exe, its windows moved by `offset` from their usual places, and
        waits for its ready line."""
        log_path = self.path(f"fixture-{len(self.processes)}.log")
        process = self.spawn(fixture_app_exe(), ["--log", windows_path(log_path), "--offset", *offset])
        fixture = FixtureProcess(process, log_path)
        fixture.ready = fixture.wait_for_event(lambda event: event.get("event") == "ready", timeout=timeout,
                                               what="the fixture's ready line")
        return fixture

    def close(self):
        for process in self.processes:
            self.kill(process)
        with contextlib.suppress(subprocess.SubprocessError, OSError):
            subprocess.run(["timeout", "30", "wineserver", "-k"], env=self.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            subprocess.run(["timeout", "30", "wineserver", "-w"], env=self.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.display.stop()
        shutil.rmtree(self.temp_dir, ignore_errors=True)


_module_sessions = {}


def module_session(module, options):
    """The Wine session shared by the test classes of one module, made with the `options` of
    WineSession by the first; closed after the module."""
    if module not in _module_sessions:
        _module_sessions[module] = WineSession(**options)
        unittest.addModuleCleanup(lambda: _module_sessions.pop(module).close())
    return _module_sessions[module]


class WineTestCase(unittest.TestCase):
    """Gives each test class the Wine session of its module as `self.wine`. Processes started
    through it live until the class ends. `session_options` (the options of WineSession) make
    the module's session; the first class of a module to start decides them."""

    wine = None
    session_options = {}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.wine = module_session(cls.__module__, cls.session_options)
        cls.addClassCleanup(cls.wine.kill_started_since, len(cls.wine.processes))


class FixtureHelperTestCase(WineTestCase):
    """Gives each test class the fixture program as `cls.fixture` and a helper started after it
    as `cls.helper`, both running until the class ends."""

    fixture = None
    helper = None

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.fixture = cls.wine.start_fixture()
        cls.helper = cls.wine.start_helper()
