"""The native executable against many clients at once: it never ends for want of descriptors,
it answers again once they leave, and a new client is answered while clients that keep to every
limit hold every connection it serves."""
import json
import os
import resource
import socket
import sys
import unittest
import urllib.request
from pathlib import Path

from process_support import HelperTestCase, read_json, wait_for

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from held_connections import (UPGRADE, connect, idle, long_titles_scenario, read_head,  # noqa: E402
                              slow_body, slow_head, slow_reader, stream)


def healthz(port):
    with urllib.request.urlopen("http://127.0.0.1:%d/healthz" % port, timeout=10) as reply:
        return json.loads(reply.read().decode())


class HostileClientsTest(HelperTestCase):
    def start_with_descriptor_limit(self, limit, scenario=None):
        status_path = os.path.join(self.root, "s-%d.json" % limit)

        def limit_descriptors():
            resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))

        if scenario:
            scenario_path = os.path.join(self.root, "scenario.json")
            with open(scenario_path, "w", encoding="utf-8") as handle:
                json.dump(scenario, handle)
            self.env["MIROVALE_REMOTE_SIM_SCENARIO"] = scenario_path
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

    def test_a_new_client_is_answered_while_clients_keeping_to_every_limit_hold_every_connection(self):
        # A limit of 48 descriptors: 16 connections, 8 of them preview streams.
        process, port = self.start_with_descriptor_limit(48, long_titles_scenario())
        held = [stream(port) for _ in range(8)]
        try:
            refused = connect(port)
            refused.sendall(UPGRADE)
            self.assertEqual(read_head(refused)[0], 503)
            refused.close()
            for kind in (idle, slow_head, slow_body, slow_reader):
                held += [kind(port), kind(port)]
            for _ in range(4):
                self.assertEqual(healthz(port)["port"], port)
            self.assertIsNone(process.poll())
        finally:
            for connection in held:
                connection.close()

    def test_when_descriptors_run_out_before_the_cap_a_connection_makes_room(self):
        # The native build leaves out UndefinedBehaviorSanitizer's vptr check (cmake/warnings.cmake):
        # that check opens a pipe, so once descriptors run out it reports the first error_code
        # it meets as an object of the wrong type and ends the process, and this test would
        # only see the sanitizer fail.
        # With 12 descriptors the cap is 8 connections, but the process holds 7 descriptors of
        # its own (standard streams, the runtime's, the listener): the fifth client finds none.
        process, port = self.start_with_descriptor_limit(12)
        held = []
        try:
            for _ in range(8):
                held.append(idle(port))
            self.assertEqual(healthz(port)["port"], port)
            self.assertIsNone(process.poll())
        finally:
            for connection in held:
                connection.close()


if __name__ == "__main__":
    unittest.main()
