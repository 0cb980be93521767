"""Clients that keep to every limit of the helper's server and still hold a connection as long as
they like, one function per way: each opens one connection to the port and returns its socket.
Shared by the process tests and the benchmark of a new client's wait while they hold every
connection. Standard library only."""
import socket

UPGRADE = ("GET /preview-stream HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
           "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n").encode()


def connect(port, receive_buffer=None, timeout=10):
    connection = socket.socket()
    connection.settimeout(timeout)
    if receive_buffer:
        connection.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
    connection.connect(("127.0.0.1", port))
    return connection


def read_head(connection):
    """The status and header section of the next reply, read byte by byte to its end."""
    head = b""
    while not head.endswith(b"\r\n\r\n"):
        byte = connection.recv(1)
        if not byte:
            raise ConnectionError("closed after %r" % head)
        head += byte
    return int(head.split()[1]), head.decode()


def read_reply(connection):
    """The status of the next reply with a Content-Length, read whole."""
    status, head = read_head(connection)
    length = int(head.lower().split("content-length:")[1].split()[0])
    while length > 0:
        chunk = connection.recv(length)
        if not chunk:
            raise ConnectionError("closed within a reply")
        length -= len(chunk)
    return status


def idle(port):
    """A persistent connection after one request, quiet since."""
    connection = connect(port)
    connection.sendall(b"GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
    read_reply(connection)
    return connection


def slow_head(port):
    connection = connect(port)
    connection.sendall(b"GET /healthz HTTP/1.1\r\nHo")
    return connection


def slow_body(port):
    connection = connect(port)
    connection.sendall(b"POST /move HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                       b"Content-Length: 13\r\n\r\n{\"x\":")
    return connection


def slow_reader(port):
    """Asks for the window list of a desktop of long window titles four times, more than the
    socket buffers hold (about 3 MB on this machine's loopback), and reads none of it."""
    connection = connect(port, receive_buffer=4096)
    connection.sendall(b"GET /windows HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" * 4)
    return connection


def stream(port):
    """A /preview-stream viewer that reads nothing after its upgrade."""
    connection = connect(port)
    connection.sendall(UPGRADE)
    status, _ = read_head(connection)
    if status != 101:
        raise ConnectionError("the upgrade was answered %d" % status)
    return connection


def long_titles_scenario():
    """A simulated desktop for MIROVALE_REMOTE_SIM_SCENARIO: one 1920 x 1080 monitor and 64
    windows with titles of 16000 characters, whose window list is about 1 MB."""
    windows = [{"handle": 1000 + i, "title": "Window %d " % i + "t" * 16000,
                "rect": {"left": 20 * i, "top": 20, "right": 20 * i + 200, "bottom": 220}} for i in range(64)]
    return {"monitors": [{"handle": 65537, "primary": True,
                          "bounds": {"left": 0, "top": 0, "right": 1920, "bottom": 1080}}],
            "windows": windows}
