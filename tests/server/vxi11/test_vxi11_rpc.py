"""The VXI-11 core and abort channels and the portmapper byte by byte: what
each procedure answers, the refusals ONC RPC defines, and hostile input that
must neither crash nor stall the server."""

from __future__ import annotations

import socket
import struct
import threading
import time
from typing import Iterator

import pytest

from rpc_client import (ABORT, CORE, CREATE_INTR_CHAN, DESTROY_INTR_CHAN, DEVICE_CLEAR,
                        DEVICE_DOCMD, DEVICE_ENABLE_SRQ, DEVICE_LOCAL, DEVICE_READSTB,
                        DEVICE_REMOTE, DEVICE_TRIGGER, END, GARBAGE_ARGS, PORTMAPPER,
                        PROC_UNAVAIL, PROG_MISMATCH, PROG_UNAVAIL, REASON_CHR, REASON_END,
                        REASON_REQCNT, SUCCESS, TERMCHRSET, WAITLOCK, Core, Stream,
                        call_record, datagram_call, mark, opaque, words)
from server_process import UNDER_WINE, Server

# VXI-11 errors.
NO_ERROR, DEVICE_NOT_ACCESSIBLE, INVALID_LINK, CHANNEL_NOT_ESTABLISHED = 0, 3, 4, 6
NOT_SUPPORTED, OUT_OF_RESOURCES, LOCKED, NO_LOCK, IO_TIMEOUT, ABORTED = 8, 9, 11, 12, 15, 23


def core_port(server: Server) -> int:
    return server.core_channels[0][1]


@pytest.fixture
def linked(core: Core) -> Iterator[tuple[Core, int]]:
    error, link, _, _ = core.create_link()
    assert error == NO_ERROR
    yield core, link
    core.destroy_link(link)


# The portmapper, over TCP and over UDP.

def test_the_portmapper_answers_null_getport_and_dump(server: Server) -> None:
    getport = words(CORE, 1, 6, 0)
    with Stream("127.0.0.1", 111) as pm:
        assert pm.call(PORTMAPPER, 2, 0).accept_status == SUCCESS
        assert pm.call(PORTMAPPER, 2, 3, getport).values() == [core_port(server)]
        assert pm.call(PORTMAPPER, 2, 3, words(CORE, 1, 17, 0)).values() == [0]
        assert pm.call(PORTMAPPER, 2, 3, words(123456, 1, 6, 0)).values() == [0]
        dump = pm.call(PORTMAPPER, 2, 4).values()
        assert dump == [1, PORTMAPPER, 2, 6, 111, 1, PORTMAPPER, 2, 17, 111,
                        1, CORE, 1, 6, core_port(server), 0]
    assert datagram_call("127.0.0.1", PORTMAPPER, 2, 3, getport).values() == [core_port(server)]
    assert datagram_call("127.0.0.1", PORTMAPPER, 2, 0).accept_status == SUCCESS


@pytest.mark.parametrize("program, version, procedure, status, body", [
    (PORTMAPPER, 3, 3, PROG_MISMATCH, [2, 2]),
    (PORTMAPPER, 4, 0, PROG_MISMATCH, [2, 2]),
    (PORTMAPPER, 2, 1, PROC_UNAVAIL, []),   # SET from the network
    (PORTMAPPER, 2, 5, PROC_UNAVAIL, []),   # CALLIT
    (PORTMAPPER, 2, 99, PROC_UNAVAIL, []),
    (CORE, 1, 0, PROG_UNAVAIL, []),         # the core channel is on its own port
    (300000, 1, 0, PROG_UNAVAIL, []),
])
def test_the_portmapper_refuses_what_it_does_not_serve(server: Server, program: int,
                                                       version: int, procedure: int,
                                                       status: int, body: list) -> None:
    with Stream("127.0.0.1", 111) as pm:
        reply = pm.call(program, version, procedure)
        assert (reply.accept_status, reply.values()) == (status, body)
    reply = datagram_call("127.0.0.1", program, version, procedure)
    assert (reply.accept_status, reply.values()) == (status, body)


def test_another_rpc_version_is_denied(core: Core) -> None:
    reply = core.call(CORE, 1, 0, rpc_version=3)
    assert reply.accept_status is None
    assert struct.unpack(">III", reply.body) == (0, 2, 2)  # RPC_MISMATCH, 2 to 2


# The core channel.

@pytest.mark.parametrize("program, version, procedure, status", [
    (CORE, 1, 0, SUCCESS),
    (CORE, 2, 0, PROG_MISMATCH),
    (CORE, 1, 24, PROC_UNAVAIL),
    (CORE, 1, 1000, PROC_UNAVAIL),
    (ABORT, 1, 0, PROG_UNAVAIL),
    (PORTMAPPER, 2, 0, PROG_UNAVAIL),
])
def test_the_core_channel_answers_unknown_calls_as_rpc_says(core: Core, program: int,
                                                            version: int, procedure: int,
                                                            status: int) -> None:
    assert core.call(program, version, procedure).accept_status == status
    assert core.call(CORE, 1, 0).accept_status == SUCCESS


@pytest.mark.parametrize("procedure", [10, 11, 12, 13, 15, 18, 19, 22, 23])
def test_truncated_arguments_are_garbage(core: Core, procedure: int) -> None:
    assert core.call(CORE, 1, procedure, words(1)[:3]).accept_status == GARBAGE_ARGS
    assert core.call(CORE, 1, 0).accept_status == SUCCESS


def test_an_opaque_longer_than_its_bound_is_garbage(core: Core) -> None:
    reply = core.call(CORE, 1, 10, words(0, 0, 0, 100000) + b"x" * 64)
    assert reply.accept_status == GARBAGE_ARGS


def test_a_reply_read_in_pieces_with_request_size_and_term_char(linked: tuple[Core, int]) -> None:
    core, link = linked
    assert core.write(link, b"*IDN?\n") == (NO_ERROR, 6)
    error, reason, first = core.read(link, request_size=6)
    assert (error, reason, first) == (NO_ERROR, REASON_REQCNT, b"Orvex,")
    error, reason, second = core.read(link, flags=TERMCHRSET, term_char=ord(","))
    assert (error, reason) == (NO_ERROR, REASON_CHR) and second.endswith(b",")
    error, reason, rest = core.read(link)
    assert (error, reason) == (NO_ERROR, REASON_END) and rest.endswith(b"\n")
    # Two messages are two replies, each ending with END.
    core.write(link, b"*OPC?\n")
    core.write(link, b"*OPC?")
    assert core.read(link) == (NO_ERROR, REASON_END, b"1\n")
    assert core.read(link) == (NO_ERROR, REASON_END, b"1\n")


def test_a_message_ends_only_with_end(linked: tuple[Core, int]) -> None:
    core, link = linked
    assert core.write(link, b"*OP", flags=0) == (NO_ERROR, 3)
    assert core.write(link, b"C", flags=0) == (NO_ERROR, 1)
    assert core.read(link, io_timeout=0)[0] == IO_TIMEOUT
    assert core.write(link, b"?", flags=END) == (NO_ERROR, 1)
    assert core.read(link) == (NO_ERROR, REASON_END, b"1\n")


def test_a_read_before_any_write_waits_for_io_timeout(linked: tuple[Core, int]) -> None:
    core, link = linked
    start = time.monotonic()
    assert core.read(link, io_timeout=300)[0] == IO_TIMEOUT
    assert time.monotonic() - start >= 0.25
    assert core.query(link, "*OPC?") == "1\n"


def test_a_message_over_a_mebibyte_is_dropped_as_an_input_buffer_overrun(
        linked: tuple[Core, int]) -> None:
    core, link = linked
    piece = b"*WAI;" * 13000
    for _ in range(17):
        assert core.write(link, piece, flags=0) == (NO_ERROR, len(piece))
    assert core.write(link, b"*OPC?", flags=END)[0] == NO_ERROR
    assert core.read(link, io_timeout=0)[0] == IO_TIMEOUT
    assert core.query(link, "SYST:ERR?").startswith("-363,")


def test_readstb_clear_and_the_procedures_without_a_use_here(linked: tuple[Core, int]) -> None:
    core, link = linked
    assert core.generic(DEVICE_READSTB, link) == [NO_ERROR, 0]
    core.write(link, b"*IDN?")
    assert core.generic(DEVICE_READSTB, link) == [NO_ERROR, 0x10]
    core.write(link, b"*OP", flags=0)
    assert core.generic(DEVICE_CLEAR, link) == [NO_ERROR]
    assert core.generic(DEVICE_READSTB, link) == [NO_ERROR, 0]
    # The half-sent message went with the clear.
    assert core.query(link, "*OPC?") == "1\n"
    assert core.generic(DEVICE_REMOTE, link) == [NO_ERROR]
    assert core.generic(DEVICE_LOCAL, link) == [NO_ERROR]
    assert core.generic(DEVICE_TRIGGER, link) == [NOT_SUPPORTED]
    assert core.call(CORE, 1, DEVICE_ENABLE_SRQ, words(link, 0) + opaque(b"")).values() == [0]
    assert core.call(CORE, 1, DEVICE_ENABLE_SRQ,
                     words(link, 1) + opaque(b"h")).values() == [NOT_SUPPORTED]
    assert core.call(CORE, 1, DEVICE_DOCMD,
                     words(link, 0, 0, 0, 0x20000, 1, 0) + opaque(b"")).values() == [NOT_SUPPORTED, 0]
    assert core.call(CORE, 1, CREATE_INTR_CHAN,
                     words(0x7F000001, 1234, 0x0607B1, 1, 0)).values() == [NOT_SUPPORTED]
    assert core.call(CORE, 1, DESTROY_INTR_CHAN).values() == [CHANNEL_NOT_ESTABLISHED]


def test_links_of_other_connections_and_unknown_links_are_invalid(server: Server,
                                                                 linked: tuple[Core, int]) -> None:
    core, link = linked
    with Core("127.0.0.1", core_port(server)) as other:
        assert other.write(link, b"*RST")[0] == INVALID_LINK
        assert other.read(link)[0] == INVALID_LINK
        assert other.destroy_link(link) == INVALID_LINK
        assert other.generic(DEVICE_READSTB, link) == [INVALID_LINK, 0]
    assert core.write(link + 1000, b"*RST")[0] == INVALID_LINK
    assert core.lock(link + 1000) == INVALID_LINK
    assert core.query(link, "*OPC?") == "1\n"


def abort(server: Server, abort_port: int, link: int) -> int:
    with Stream("127.0.0.1", abort_port) as channel:
        return channel.call(ABORT, 1, 1, words(link)).values()[0]


def test_device_abort_ends_a_waiting_read(server: Server, core: Core) -> None:
    _, link, abort_port, _ = core.create_link()
    result = {}
    reader = threading.Thread(target=lambda: result.update(read=core.read(link, io_timeout=20000)))
    start = time.monotonic()
    reader.start()
    time.sleep(0.2)
    assert abort(server, abort_port, link) == NO_ERROR
    reader.join(10)
    assert result["read"][0] == ABORTED
    assert time.monotonic() - start < 5
    assert abort(server, abort_port, link + 1000) == INVALID_LINK
    assert core.query(link, "*OPC?") == "1\n"


def test_a_lock_keeps_other_links_of_the_slot_out(server: Server, linked: tuple[Core, int]) -> None:
    core, link = linked
    with Core("127.0.0.1", core_port(server)) as other:
        _, second, _, _ = other.create_link()
        assert core.lock(link) == NO_ERROR
        assert other.write(second, b"*RST")[0] == LOCKED
        assert other.generic(DEVICE_CLEAR, second) == [LOCKED]
        assert other.lock(second) == LOCKED
        start = time.monotonic()
        assert other.lock(second, WAITLOCK, lock_timeout=300) == LOCKED
        assert time.monotonic() - start >= 0.25
        assert other.unlock(second) == NO_LOCK
        # A waiting write goes ahead as soon as the lock goes.
        result = {}
        writer = threading.Thread(target=lambda: result.update(
            write=other.write(second, b"CHAN1:GAIN 2", WAITLOCK | END, lock_timeout=10000)))
        writer.start()
        time.sleep(0.2)
        assert "write" not in result
        assert core.unlock(link) == NO_ERROR
        writer.join(10)
        assert result["write"] == (NO_ERROR, 12)
        assert core.query(link, "CHAN1:GAIN?") == "2.0\n"
        core.write(link, b"*RST")
        other.destroy_link(second)


def test_a_lock_goes_with_the_connection_that_held_it(server: Server, core: Core) -> None:
    _, link, _, _ = core.create_link()
    holder = Core("127.0.0.1", core_port(server))
    _, held, _, _ = holder.create_link(lock=True)
    assert core.lock(link) == LOCKED
    result = {}
    waiter = threading.Thread(target=lambda: result.update(
        lock=core.lock(link, WAITLOCK, lock_timeout=10000)))
    waiter.start()
    time.sleep(0.2)
    holder.close()
    waiter.join(10)
    assert result["lock"] == NO_ERROR
    assert core.unlock(link) == NO_ERROR


# Hostile input.

def test_a_fragment_claiming_gigabytes_closes_only_its_connection(server: Server,
                                                                  linked: tuple[Core, int]) -> None:
    core, link = linked
    with Stream("127.0.0.1", core_port(server)) as hostile:
        hostile.send(words(0x7FFFFFF0) + b"x" * 100)
        assert hostile.closed_by_peer()
    with Stream("127.0.0.1", core_port(server)) as hostile:
        hostile.send(words(0x00F00000, 0x80F00000))  # two fragments adding up
        assert hostile.closed_by_peer()
    assert core.query(link, "*OPC?") == "1\n"
    server.wait_for_log("a record longer than")


def test_a_record_split_at_every_byte_is_one_call(core: Core) -> None:
    xid, record = call_record(CORE, 1, 10, words(1, 0, 0) + opaque(b"inst0"))
    # In two fragments, then sent a byte at a time.
    data = words(8) + record[:8] + words(0x80000000 | (len(record) - 8)) + record[8:]
    for byte in data:
        core.send(bytes([byte]))
    reply = core.reply()
    assert reply.xid == xid and reply.values()[0] == NO_ERROR
    assert core.destroy_link(reply.values()[1]) == NO_ERROR


def test_records_that_are_no_calls_go_unanswered(core: Core) -> None:
    core.send(mark(words(7, 1, 0, 0)))        # a reply
    core.send(mark(words(8, 0, 2)))           # a truncated call header
    core.send(mark(b""))                      # nothing at all
    core.send(mark(words(9, 0, 2, CORE, 1, 0, 0, 500)))  # a credential past its bound
    assert core.call(CORE, 1, 0).accept_status == SUCCESS


def test_a_client_that_never_reads_stalls_nobody(server: Server, linked: tuple[Core, int]) -> None:
    core, link = linked
    with Stream("127.0.0.1", core_port(server)) as greedy:
        greedy.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        _, lid, _, _ = Core.create_link(greedy)  # type: ignore[arg-type]
        greedy.sock.setblocking(False)
        call = mark(call_record(CORE, 1, 11, words(lid, 0, 0, END) + opaque(b"*IDN?"))[1])
        read = mark(call_record(CORE, 1, 12, words(lid, 65536, 0, 0, 0, 0))[1])
        sent = 0
        try:
            for _ in range(20000):
                sent += greedy.sock.send(call + read)
        except BlockingIOError:
            pass
        assert sent > 0
        for _ in range(3):
            assert core.query(link, "*OPC?") == "1\n"


def test_links_and_raw_connections_share_max_clients(server: Server) -> None:
    # Port 111 is the module's server's: this one logs that and runs on.
    limited = Server(["--listen", "127.0.0.1:0", "--max-clients", "2"], vxi11=True)
    try:
        limited.wait_for_log("port 111")
        host, port = limited.core_channels[0]
        with limited.connect() as raw, Core(host, port) as core:
            assert raw.query("*OPC?") == "1"
            error, link, _, _ = core.create_link()
            assert error == NO_ERROR
            assert core.create_link()[0] == OUT_OF_RESOURCES
            with limited.connect() as refused:
                assert refused.closed_by_peer()
            assert core.destroy_link(link) == NO_ERROR
            error, link, _, _ = core.create_link("slot5")
            assert error == NO_ERROR
            assert core.query(link, "SYST:SLOT?") == "5\n"
        limited.wait_for_log("VXI-11 link to 'inst0' refused: 2 clients")
    finally:
        assert limited.stop() == 0 or UNDER_WINE
