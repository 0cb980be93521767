"""The native executable against many clients at once: it never ends for want of descriptors,
and it answers again once they leave."""
import json
import os
import resource
import socket
import unittest
import urllib.request

from process_support import HelperTestCase, read_json, wait_for


def healthz(port):
    with urllib.request.urlopen("http://127.0.0.1:%d/healthz" % port, timeout=10) as reply:
        return json.loads(reply.read().decode())


class HostileClientsTest(HelperTestCase):
    def start_with_descriptor_limit(self, limit):
        status_path = os.path.join(self.root, "s-%d.json" % limit)

        def limit_descriptors():
            resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))

        process = self.start("--session-helper", "--status-file", status_path, preexec_fn=limit_descriptors)
        return process, wait_for(lambda: read_json(status_path))["port"]

    def flood(self, process, port, clients):
        """Opens `clients` connections (each sends half a request), then closes them all."""
        sockets = []
        try:
            for _ in range(clients):
                connection = socket.socket()
                connection.settimeout(10)
                connection.connect(("127.0.0.1", port))
                connection.sendall(b"GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n")
                sockets.append(connection)
            self.assertIsNone(process.poll())
        finally:
            for connection in sockets:
                connection.close()
        self.assertEqual(wait_for(lambda: healthz(port))["port"], port)
        self.assertIsNone(process.poll())

    def test_lives_through_more_clients_than_descriptors(self):
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        wanted = 4096 if hard == resource.RLIM_INFINITY else min(hard, 4096)
        resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, wanted), hard))
        self.addCleanup(resource.setrlimit, resource.RLIMIT_NOFILE, (soft, hard))
        for limit, clients in ((128, 300), (1024, 2000)):
            if hard != resource.RLIM_INFINITY and hard < max(limit, clients + 64):
                self.skipTest("the descriptor limit here is too low for the clients")
            with self.subTest(limit=limit, clients=clients):
                process, port = self.start_with_descriptor_limit(limit)
                self.flood(process, port, clients)


if __name__ == "__main__":
    unittest.main()
