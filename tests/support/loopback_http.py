"""One HTTP request to a helper listening on 127.0.0.1, and its reply: shared by the API tests
and the Wine harness. Standard library only."""
import http.client
import json


class Reply:
    def __init__(self, status, headers, body, reason=""):
        self.status = status
        self.headers = headers
        self.body = body
        self.reason = reason

    def header(self, name):
        return self.headers.get(name)

    def json(self):
        return json.loads(self.body)

    def text(self):
        return self.body.decode("utf-8")

    def __repr__(self):
        return "Reply(%d %s, %r)" % (self.status, self.reason, self.body[:300])


def request(port, method, path, body=None, headers=None, timeout=30):
    """Sends one request on a connection of its own and reads the whole reply."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    try:
        connection.request(method, path, body=body, headers=headers or {})
        reply = connection.getresponse()
        return Reply(reply.status, reply.headers, reply.read(), reply.reason)
    finally:
        connection.close()
