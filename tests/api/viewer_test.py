"""examples/viewer in headless Chromium against the native helper: the page shows the live
preview, a click on the image clicks the desktop at the matching point, and a page of another
origin is refused by the helper. The page is driven and read through the DevTools protocol."""
import asyncio
import itertools
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.request

import websockets

from api_support import BROWSER, EDITOR, CHANGING_DESKTOP, CHANGING_DESKTOP_ENVIRONMENT, REPO_ROOT, ApiTestCase, wait_for

SERVER = REPO_ROOT / "examples" / "viewer" / "serve.py"
FOREIGN_NAME = "viewer.example"

READ_PAGE = """JSON.stringify({
  status: document.getElementById("status").textContent,
  state: document.getElementById("status").dataset.state,
  sequence: document.getElementById("sequence").textContent,
  size: document.getElementById("size").textContent,
  fps: Number(document.getElementById("fps").textContent),
  lastClick: document.getElementById("last-click").textContent,
  natural: [document.getElementById("screen").naturalWidth, document.getElementById("screen").naturalHeight],
  box: (b => [b.left, b.top, b.width, b.height])(document.getElementById("screen").getBoundingClientRect()),
})"""


class Chromium:
    """Headless Chromium with one page, driven over the DevTools protocol."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="viewer-chromium-")
        self.process = subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
             "--no-first-run", "--window-size=1000,800", "--remote-debugging-port=0",
             "--user-data-dir=" + self.profile, "--host-resolver-rules=MAP %s 127.0.0.1" % FOREIGN_NAME,
             "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        self.loop = asyncio.new_event_loop()
        self.ids = itertools.count(1)
        try:
            port_file = os.path.join(self.profile, "DevToolsActivePort")
            port = wait_for(lambda: self._read_port(port_file), timeout=60)
            targets = json.loads(urllib.request.urlopen("http://127.0.0.1:%s/json/list" % port, timeout=30).read())
            page = next(target for target in targets if target["type"] == "page")

            async def connect():
                return await websockets.connect(page["webSocketDebuggerUrl"], max_size=None, open_timeout=30)
            self.socket = self.loop.run_until_complete(connect())
        except BaseException:
            self.close()
            raise

    def _read_port(self, path):
        if self.process.poll() is not None:
            raise AssertionError("chromium exited with code %d" % self.process.returncode)
        try:
            with open(path) as handle:
                return handle.readline().strip() or None
        except OSError:
            return None

    def send(self, method, **params):
        async def exchange():
            number = next(self.ids)
            await self.socket.send(json.dumps({"id": number, "method": method, "params": params}))
            while True:
                message = json.loads(await asyncio.wait_for(self.socket.recv(), 30))
                if message.get("id") == number:
                    if "error" in message:
                        raise AssertionError("%s: %s" % (method, message["error"]))
                    return message["result"]
        return self.loop.run_until_complete(exchange())

    def evaluate(self, expression):
        return self.send("Runtime.evaluate", expression=expression, returnByValue=True)["result"].get("value")

    def page(self):
        """What the page shows, or None while it is still loading."""
        value = self.evaluate(READ_PAGE)
        return json.loads(value) if value else None

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def close(self):
        if getattr(self, "socket", None) is not None:
            self.loop.run_until_complete(self.socket.close())
        self.loop.close()
        if self.process.poll() is None:
            os.killpg(self.process.pid, 9)
        self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class ViewerServerTest(ApiTestCase):
    def test_finds_a_status_file_that_is_missing_for_a_moment(self):
        # The helper replaces its status file whole: a reader may find it missing for a moment.
        late = os.path.join(self.root, "late.json")
        server = subprocess.Popen([sys.executable, str(SERVER), "--status-file", late], stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True)
        self.processes.append(server)
        port = int(server.stdout.readline().strip().rsplit(":", 1)[1].rstrip("/"))
        appears = threading.Timer(0.3, shutil.copyfile, (self.status_path, late))
        appears.start()
        with urllib.request.urlopen("http://127.0.0.1:%d/helper.json" % port, timeout=30) as reply:
            self.assertEqual(json.load(reply), {"port": self.port})
        appears.join()


class ViewerTest(ApiTestCase):
    scenario = CHANGING_DESKTOP
    environment = CHANGING_DESKTOP_ENVIRONMENT

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if shutil.which("chromium") is None:
            raise AssertionError("chromium is missing: run scripts/setup")

    def setUp(self):
        super().setUp()
        server = self.start_viewer_server()
        self.viewer_port = int(server.stdout.readline().strip().rsplit(":", 1)[1].rstrip("/"))
        self.browser = Chromium()
        self.addCleanup(self.browser.close)

    def start_viewer_server(self):
        server = subprocess.Popen([sys.executable, str(SERVER), "--status-file", self.status_path],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.processes.append(server)
        return server

    def open(self, host):
        self.browser.send("Page.navigate", url="http://%s:%d/?maxWidth=640&intervalMs=40" % (host, self.viewer_port))

    def page_when(self, condition, timeout=60):
        return wait_for(lambda: (lambda page: page if page and condition(page) else None)(self.browser.page()),
                        timeout=timeout, interval=0.1)

    def swap_windows(self, times):
        for window in [BROWSER, EDITOR] * times:
            self.activate(window)
            time.sleep(0.15)

    def test_shows_the_live_desktop_and_clicks_it(self):
        self.open("127.0.0.1")
        page = self.page_when(lambda p: p["state"] == "live" and p["natural"] == [640, 360])
        self.assertEqual(page["size"], "640\u00d7360")
        first = int(page["sequence"].lstrip("#"))

        # The page keeps the viewer active, so changes of the desktop reach it as new previews.
        self.swap_windows(3)
        page = self.page_when(lambda p: int(p["sequence"].lstrip("#")) > first and p["fps"] > 0)
        self.assertEqual(page["natural"], [640, 360])

        left, top, width, height = page["box"]
        x, y = round(left + width * 0.5), round(top + height * 0.25)
        self.browser.click(x, y)
        page = self.page_when(lambda p: p["lastClick"] != "-", timeout=30)
        # The helper's own reply to the click: the point of the 1280 x 720 desktop under the pointer.
        expected = (math.floor((x - left) * 1280 / width), math.floor((y - top) * 720 / height))
        self.assertLess(abs(expected[0] - 640) + abs(expected[1] - 180), 4)
        self.assertEqual(page["lastClick"], "left at %d,%d" % expected)

    def test_a_page_of_another_origin_is_refused(self):
        # The same page goes live from the loopback origin, so the refusal is the helper's doing.
        self.open("127.0.0.1")
        self.page_when(lambda p: p["state"] == "live")
        self.open(FOREIGN_NAME)
        page = self.page_when(lambda p: p["state"] != "connecting")
        self.assertEqual((page["state"], page["status"]), ("refused", "refused by the helper"))
        self.assertEqual(page["sequence"], "-")
        self.assertEqual(page["natural"], [0, 0])


if __name__ == "__main__":
    unittest.main()
