"""Shared pieces of the API tests: the helper as a process (from tests/process), a plain HTTP
client, and docs/openapi.yaml as a judge of every reply.

Runs with Debian's python3 and its python3-yaml and python3-jsonschema (OpenAPI 3.1 schemas are
JSON Schema 2020-12)."""
import http.client
import json
import os
import socket
import subprocess
import sys
from pathlib import Path

import jsonschema
import yaml

REPO_ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO_ROOT / "tests" / "process"))
sys.path.insert(0, str(REPO_ROOT / "tests" / "support"))

from loopback_http import Reply, request  # noqa: E402,F401
from process_support import HelperTestCase, read_json, wait_for  # noqa: E402

DESCRIPTION_PATH = REPO_ROOT / "docs" / "openapi.yaml"
METHODS = ("get", "head", "post", "put", "delete", "patch", "options", "trace")


class Description:
    """docs/openapi.yaml: its operations and the schemas their replies must satisfy."""

    def __init__(self, path=DESCRIPTION_PATH):
        self.document = yaml.safe_load(path.read_text(encoding="utf-8"))
        self.resolver = jsonschema.RefResolver.from_schema(self.document)

    def operations(self):
        """(METHOD, path) of every described operation."""
        return {(method.upper(), path) for path, item in self.document["paths"].items()
                for method in item if method in METHODS}

    def methods(self, path):
        return [method.upper() for method in self.document["paths"][path] if method in METHODS]

    def resolve(self, value):
        while isinstance(value, dict) and "$ref" in value and len(value) == 1:
            _, value = self.resolver.resolve(value["$ref"])
        return value

    def validator(self, schema):
        return jsonschema.Draft202012Validator(schema, resolver=self.resolver)

    def schema(self, name):
        return {"$ref": "#/components/schemas/" + name}

    def errors(self, schema, value):
        """The validation errors of `value`, as readable lines (empty when it is valid)."""
        return ["%s at %s" % (error.message[:300], "/".join(map(str, error.absolute_path)))
                for error in self.validator(schema).iter_errors(value)]

    def response(self, method, path, status):
        operation = self.document["paths"].get(path, {}).get(method.lower())
        if operation is None:
            raise AssertionError("%s %s is not described" % (method, path))
        response = operation["responses"].get(str(status))
        if response is None:
            raise AssertionError("status %d of %s %s is not described" % (status, method, path))
        return self.resolve(response)

    def check(self, method, path, reply):
        """Raises AssertionError unless the reply is described: its status, its headers, and its
        body against the schema of its media type. Returns the decoded body."""
        response = self.response(method, path, reply.status)
        for name in response.get("headers", {}):
            if reply.header(name) is None:
                raise AssertionError("%s %s: header %s missing from %r" % (method, path, name, reply))
        if method == "HEAD":
            if reply.body:
                raise AssertionError("HEAD %s: a body %r" % (path, reply))
            return None
        content = response.get("content", {})
        media_type = (reply.header("Content-Type") or "").split(";")[0].strip()
        if not reply.body and not media_type:
            if not content:
                return None
            media_type, value = "text/plain", ""
        elif media_type not in content:
            raise AssertionError("%s %s: %s reply with %r is not described (described: %s)"
                                 % (method, path, reply.status, media_type, sorted(content)))
        else:
            value = json.loads(reply.body) if media_type == "application/json" else reply.text()
        schema = content[media_type].get("schema", {})
        problems = self.errors(schema, value)
        if problems:
            raise AssertionError("%s %s: %d reply does not match the description:\n  %s\n%r"
                                 % (method, path, reply.status, "\n  ".join(problems[:8]), reply))
        if isinstance(value, dict):
            # Every described reply object is closed: a member the description does not name fails.
            widened = dict(value, undescribedMember=1)
            if not self.errors(schema, widened):
                raise AssertionError("%s %s: the description admits undescribed members" % (method, path))
        return value


def raw_request(port, data, timeout=30):
    """Sends bytes as they are and reads the reply until the helper closes or sends it whole."""
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as sock:
        sock.sendall(data)
        response = http.client.HTTPResponse(sock)
        response.begin()
        return Reply(response.status, response.headers, response.read(), response.reason)


def json_body(value):
    return value if isinstance(value, (bytes, str)) else json.dumps(value)


# Two overlapping windows of different colours, and desktop duplication as the first capture
# technique: the simulated duplication paints every frame afresh, so bringing one window to the
# front changes the next preview (the simulated Windows Graphics Capture session delivers only its
# scripted frames and then repeats the last one).
# The ids of the Editor and Browser windows, on the default simulated desktop and on this one.
EDITOR, BROWSER = "131088", "131104"
CHANGING_DESKTOP = {
    "monitors": [{"handle": 65537, "deviceName": "\\\\.\\DISPLAY1", "primary": True,
                  "bounds": {"left": 0, "top": 0, "right": 1280, "bottom": 720}}],
    "windows": [
        {"handle": int(EDITOR), "title": "Editor", "className": "SimEditor", "processId": 4100, "color": "#F0F0F0",
         "rect": {"left": 100, "top": 100, "right": 700, "bottom": 500}},
        {"handle": int(BROWSER), "title": "Browser", "className": "SimBrowser", "processId": 4200, "color": "#2040A0",
         "rect": {"left": 400, "top": 200, "right": 1100, "bottom": 650}},
    ],
    "foreground": int(EDITOR),
}
CHANGING_DESKTOP_ENVIRONMENT = {"MIROVALE_REMOTE_CAPTURE_MONITOR_BACKEND": "dxgi"}


class ApiTestCase(HelperTestCase):
    """A helper serving the default simulated desktop (or `scenario`, with `environment` added),
    and calls checked against the description."""

    description = None
    scenario = None
    environment = {}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.description = Description()

    def setUp(self):
        super().setUp()
        self.env.pop("MIROVALE_REMOTE_SIM_SCENARIO", None)
        self.env.update(self.environment)
        if self.scenario is not None:
            path = os.path.join(self.root, "scenario.json")
            with open(path, "w", encoding="utf-8") as handle:
                json.dump(self.scenario, handle)
            self.env["MIROVALE_REMOTE_SIM_SCENARIO"] = path
        self.status_path = os.path.join(self.root, "status.json")
        self.helper = self.start("--session-helper", "--status-file", self.status_path, output=subprocess.DEVNULL)
        self.port = wait_for(lambda: read_json(self.status_path))["port"]

    def activate(self, window_id):
        """Brings the window to the front (the reply is not judged: tests call this in loops)."""
        return request(self.port, "POST", "/activate-window", json_body({"windowId": window_id}),
                       {"Content-Type": "application/json"})

    def call(self, method, path, body=None, headers=None):
        """The reply, once the description has judged it."""
        if body is not None:
            headers = dict({"Content-Type": "application/json"}, **(headers or {}))
            body = json_body(body)
        reply = request(self.port, method, path, body, headers)
        self.description.check(method, path, reply)
        return reply
