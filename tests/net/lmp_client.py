"""A small LMP client, written from the protocol's description.

Datagrams are a 4-byte big-endian sequence number, a type byte and a
payload; a string is a 2-byte big-endian length and its bytes. The client
sends its own sequence numbers as 0 (the server ignores them) and
acknowledges every message with the sequence number the server gave it.
"""

import queue
import socket
import struct
import threading

# Client to server.
ACK, OPEN, CLOSE, FIELD_EVENT, LIST = 10, 20, 22, 32, 100
# Server to client.
FAILED, OPENED, FIELD_CHANGED, RELOADED, WATCH, NODE_ADDED, WORLD_LIST = 11, 20, 32, 35, 36, 39, 101

SFVEC3F = 11

# The number that ends a successful open: the server this client knows.
SERVER_ID = 0x4C4D5031


def string(text):
    data = text.encode() if isinstance(text, str) else text
    return struct.pack(">H", len(data)) + data


def datagram(kind, payload=b"", sequence=0):
    return struct.pack(">IB", sequence, kind) + payload


def vec3f(x, y, z):
    return struct.pack(">3f", x, y, z)


class Reader:
    """Reads a server message's payload; a short payload raises ValueError."""

    def __init__(self, data):
        self.data, self.pos = data, 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("datagram ends early")
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def u8(self):
        return self.take(1)[0]

    def u32(self):
        return struct.unpack(">I", self.take(4))[0]

    def string(self):
        (n,) = struct.unpack(">H", self.take(2))
        return self.take(n).decode("latin-1")

    def rest(self):
        return self.take(len(self.data) - self.pos)


class Message:
    """One server message: its sequence number, type, raw bytes and fields."""

    def __init__(self, raw):
        self.raw = raw
        head = Reader(raw)
        self.sequence = head.u32()
        self.type = head.u8()
        r = Reader(head.rest())
        if self.type == FAILED:
            self.fields = (r.string(),)
        elif self.type == OPENED:
            self.fields = (r.u32(), r.string())
        elif self.type == FIELD_CHANGED:
            self.fields = (r.string(), r.string(), r.u8(), r.rest())
        elif self.type == RELOADED:
            self.fields = (r.string(),)
        elif self.type == WATCH:
            self.fields = (r.string(), r.string(), r.u8())
        elif self.type == NODE_ADDED:
            self.fields = (r.string(), r.string(), r.string(), r.string())
        elif self.type == WORLD_LIST:
            count = r.u32()
            self.fields = tuple((r.u32(), r.string(), r.string()) for _ in range(count))
        else:
            raise ValueError("unknown message type %d" % self.type)

    def __repr__(self):
        return "Message(%d, %d, %r)" % (self.sequence, self.type, self.fields)


class Client:
    """A client on its own loopback port. With auto_ack, a thread receives
    every message, acknowledges it at once and queues it for the test."""

    def __init__(self, port, auto_ack=False):
        self.server = ("127.0.0.1", port)
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("127.0.0.1", 0))
        self.messages = queue.Queue()
        self._stop = False
        self._thread = None
        if auto_ack:
            self.sock.settimeout(0.1)
            self._thread = threading.Thread(target=self._acknowledge, daemon=True)
            self._thread.start()

    def _acknowledge(self):
        while not self._stop:
            try:
                raw, _ = self.sock.recvfrom(65536)
            except socket.timeout:
                continue
            except OSError:
                return
            message = Message(raw)
            self.ack(message.sequence)
            self.messages.put(message)

    def send_raw(self, data):
        self.sock.sendto(data, self.server)

    def open(self, world):
        self.send_raw(datagram(OPEN, struct.pack(">I", 0) + string(str(world))))

    def ack(self, sequence):
        self.send_raw(datagram(ACK, struct.pack(">I", sequence)))

    def close(self):
        self.send_raw(datagram(CLOSE))

    def list_worlds(self):
        self.send_raw(datagram(LIST))

    def field_event(self, node, field, type_code, value):
        self.send_raw(datagram(FIELD_EVENT, string(node) + string(field) + bytes([type_code]) + value))

    def receive(self, timeout=5.0):
        """The next message, or None after the timeout."""
        if self._thread:
            try:
                return self.messages.get(timeout=timeout)
            except queue.Empty:
                return None
        self.sock.settimeout(timeout)
        try:
            raw, _ = self.sock.recvfrom(65536)
        except socket.timeout:
            return None
        return Message(raw)

    def shut(self):
        self._stop = True
        if self._thread:
            self._thread.join()
        self.sock.close()
