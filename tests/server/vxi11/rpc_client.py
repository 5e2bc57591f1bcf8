"""A small ONC RPC client over TCP and UDP, byte by byte, for the tests of
the server's VXI-11 and portmapper: XDR words, record marking, and the
replies' status as they come on the wire."""

from __future__ import annotations

import itertools
import socket
import struct
from typing import List, Optional, Tuple

PORTMAPPER = 100000
CORE = 0x0607AF
ABORT = 0x0607B0

# Core channel procedures.
CREATE_LINK, DEVICE_WRITE, DEVICE_READ, DEVICE_READSTB = 10, 11, 12, 13
DEVICE_TRIGGER, DEVICE_CLEAR, DEVICE_REMOTE, DEVICE_LOCAL = 14, 15, 16, 17
DEVICE_LOCK, DEVICE_UNLOCK, DEVICE_ENABLE_SRQ, DEVICE_DOCMD = 18, 19, 20, 22
DESTROY_LINK, CREATE_INTR_CHAN, DESTROY_INTR_CHAN = 23, 25, 26

# Accept status of a reply; None stands for a denied call.
SUCCESS, PROG_UNAVAIL, PROG_MISMATCH, PROC_UNAVAIL, GARBAGE_ARGS = 0, 1, 2, 3, 4

WAITLOCK, END, TERMCHRSET = 0x01, 0x08, 0x80
REASON_REQCNT, REASON_CHR, REASON_END = 1, 2, 4

_xids = itertools.count(0x1000)


def words(*values: int) -> bytes:
    return b"".join(struct.pack(">I", v & 0xFFFFFFFF) for v in values)


def opaque(data: bytes) -> bytes:
    return words(len(data)) + data + b"\0" * (-len(data) % 4)


def call_record(program: int, version: int, procedure: int, arguments: bytes = b"",
                xid: Optional[int] = None, rpc_version: int = 2) -> Tuple[int, bytes]:
    xid = next(_xids) if xid is None else xid
    return xid, words(xid, 0, rpc_version, program, version, procedure, 0, 0, 0, 0) + arguments


def mark(record: bytes) -> bytes:
    return words(0x80000000 | len(record)) + record


class Reply:
    """A decoded reply: xid, accepted or denied, accept status, the rest."""

    def __init__(self, record: bytes) -> None:
        self.xid, kind, self.reply_status = struct.unpack(">III", record[:12])
        assert kind == 1, record
        if self.reply_status == 0:
            verifier_length = struct.unpack(">I", record[16:20])[0]
            at = 20 + verifier_length + (-verifier_length % 4)
            self.accept_status: Optional[int] = struct.unpack(">I", record[at:at + 4])[0]
            self.body = record[at + 4:]
        else:
            self.accept_status = None
            self.body = record[12:]

    def values(self) -> List[int]:
        return [struct.unpack(">I", self.body[i:i + 4])[0] for i in range(0, len(self.body) // 4 * 4, 4)]


class Stream:
    """One TCP connection to an RPC server."""

    def __init__(self, host: str, port: int, timeout: float = 10.0) -> None:
        self.sock = socket.create_connection((host, port), timeout=timeout)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def close(self) -> None:
        self.sock.close()

    def __enter__(self) -> "Stream":
        return self

    def __exit__(self, *_: object) -> None:
        self.close()

    def send(self, data: bytes) -> None:
        self.sock.sendall(data)

    def _exactly(self, size: int) -> bytes:
        data = b""
        while len(data) < size:
            chunk = self.sock.recv(size - len(data))
            if not chunk:
                raise ConnectionError(f"closed after {data!r}")
            data += chunk
        return data

    def record(self) -> bytes:
        record = b""
        while True:
            header = struct.unpack(">I", self._exactly(4))[0]
            record += self._exactly(header & 0x7FFFFFFF)
            if header & 0x80000000:
                return record

    def reply(self) -> Reply:
        return Reply(self.record())

    def call(self, program: int, version: int, procedure: int, arguments: bytes = b"",
             **kind: int) -> Reply:
        xid, record = call_record(program, version, procedure, arguments, **kind)
        self.send(mark(record))
        reply = self.reply()
        assert reply.xid == xid
        return reply

    def closed_by_peer(self) -> bool:
        try:
            return self.sock.recv(1) == b""
        except (ConnectionResetError, socket.timeout):
            return False


def datagram_call(host: str, program: int, version: int, procedure: int,
                  arguments: bytes = b"", timeout: float = 5.0) -> Reply:
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sock:
        sock.settimeout(timeout)
        xid, record = call_record(program, version, procedure, arguments)
        sock.sendto(record, (host, 111))
        reply = Reply(sock.recvfrom(65536)[0])
        assert reply.xid == xid
        return reply


class Core(Stream):
    """A core channel connection with the VXI-11 calls spelled out."""

    def create_link(self, device: str = "inst0", lock: bool = False,
                    lock_timeout: int = 0) -> Tuple[int, int, int, int]:
        """(error, link, abort port, largest write)."""
        reply = self.call(CORE, 1, CREATE_LINK,
                          words(1234, int(lock), lock_timeout) + opaque(device.encode()))
        assert reply.accept_status == SUCCESS
        error, link, abort_port, most = reply.values()[:4]
        return error, link, abort_port, most

    def write(self, link: int, data: bytes, flags: int = END, lock_timeout: int = 0) -> Tuple[int, int]:
        """(error, size taken)."""
        reply = self.call(CORE, 1, DEVICE_WRITE, words(link, 1000, lock_timeout, flags) + opaque(data))
        error, size = reply.values()[:2]
        return error, size

    def read(self, link: int, request_size: int = 65536, io_timeout: int = 1000,
             flags: int = 0, term_char: int = 0, lock_timeout: int = 0) -> Tuple[int, int, bytes]:
        """(error, reason, data)."""
        reply = self.call(CORE, 1, DEVICE_READ,
                          words(link, request_size, io_timeout, lock_timeout, flags, term_char))
        error, reason, size = struct.unpack(">III", reply.body[:12])
        return error, reason, reply.body[12:12 + size]

    def query(self, link: int, text: str) -> str:
        assert self.write(link, text.encode() + b"\n") == (0, len(text) + 1)
        data = b""
        while True:
            error, reason, piece = self.read(link)
            assert error == 0, error
            data += piece
            if reason & REASON_END:
                return data.decode()

    def generic(self, procedure: int, link: int, flags: int = 0, lock_timeout: int = 0) -> List[int]:
        """A call taking the link, flags and two timeouts; its reply's words."""
        return self.call(CORE, 1, procedure, words(link, flags, lock_timeout, 1000)).values()

    def lock(self, link: int, flags: int = 0, lock_timeout: int = 0) -> int:
        return self.call(CORE, 1, DEVICE_LOCK, words(link, flags, lock_timeout)).values()[0]

    def unlock(self, link: int) -> int:
        return self.call(CORE, 1, DEVICE_UNLOCK, words(link)).values()[0]

    def destroy_link(self, link: int) -> int:
        return self.call(CORE, 1, DESTROY_LINK, words(link)).values()[0]
