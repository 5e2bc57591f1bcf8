"""Several clients: their own errors and status, one bus transaction at a
time, disconnects at any moment, the client limit."""

from __future__ import annotations

import re
import socket
import threading
from typing import List

from server_process import Server


def test_each_client_sees_its_own_errors_and_status(server: Server) -> None:
    with server.connect() as a, server.connect() as b:
        a.send(b"FOO\n*ESE 32\n")
        b.send(b"CHAN1:GAIN 300\n")
        assert a.query("*ESR?") == "32"
        assert b.query("*ESR?") == "16"
        assert a.query("*ESE?") == "32"
        assert b.query("*ESE?") == "0"
        assert a.errors() == [-113]
        assert b.errors() == [-222]


def held_queries_answered_at_once(trace: List[str]) -> None:
    """Every send that holds a query (final 0) is followed by its receive."""
    for i, line in enumerate(trace):
        if line.startswith("Tarvish_Send(") and re.search(r", 0\) = 0$", line):
            assert re.match(r"Tarvish_Receive(String)?\(", trace[i + 1]), trace[i:i + 2]


def test_interleaved_clients_never_interleave_on_the_bus() -> None:
    with Server(trace=True) as server:
        replies: List[List[bytes]] = [[], [], []]
        lines = [b"*IDN?;CHAN1:GAIN?;:MEAS:CLOC?\n", b"CHAN2:OFFS?;:MEAS:SUPP?;UPT?\n",
                 b"SYST:MOD:IDEN?;:CHAN1:LPF:FREQ?\n"]

        def drive(index: int) -> None:
            with server.connect() as c:
                for _ in range(60):
                    c.send(lines[index] * 3)
                    replies[index] += [c.line() for _ in range(3)]

        threads = [threading.Thread(target=drive, args=(i,)) for i in range(3)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        for index, got in enumerate(replies):
            assert len(got) == 180
            assert all(r.count(b";") == lines[index].count(b";") for r in got), got[:3]
        trace = server.trace()
        assert len(trace) > 180 * 3
        held_queries_answered_at_once(trace)


def test_a_client_that_leaves_mid_line_or_before_its_reply_harms_nobody() -> None:
    with Server() as server, server.connect() as stays:
        for ending in (b"CHAN1:GA", b"*IDN?\n" * 2000, b"MEAS:CLOC?;" * 3000 + b"\n" * 50):
            leaves = server.connect()
            leaves.send(ending)
            leaves.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00"
                                   b"\x00\x00\x00\x00")
            leaves.close()  # a reset, with replies unread
            assert stays.query("*IDN?").startswith("Orvex,")
        # A client that half-closes still gets its replies.
        half = server.connect()
        half.send(b"*OPC?\nSYST:VERS?\n")
        half.sock.shutdown(socket.SHUT_WR)
        assert half.line() == b"1\n" and half.line() == b"1999.0\n"
        assert half.closed_by_peer()
        half.close()
        assert stays.query("SYST:ERR?") == '0,"No error"'
        # (A client reset before its connection was accepted never connects.)
        server.wait_for_log("disconnected")


def test_one_client_too_many_is_closed_at_once_and_logged() -> None:
    with Server(["--listen", "127.0.0.1:0", "--max-clients", "2"]) as server:
        first = server.connect()
        second = server.connect()
        assert first.query("*OPC?") == "1" and second.query("*OPC?") == "1"
        third = server.connect()
        assert third.closed_by_peer()
        third.close()
        assert "refused" in server.log()
        first.close()
        server.wait_for_log("disconnected")
        with server.connect() as again:
            assert again.query("*OPC?") == "1"
        assert second.query("*OPC?") == "1"
        second.close()


def test_a_client_that_never_reads_does_not_stall_the_others() -> None:
    with Server() as server, server.connect() as other:
        greedy = server.connect()
        greedy.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        chunk = b"*IDN?;" * 1000 + b"*IDN?\n"
        greedy.sock.settimeout(0.5)
        sent = 0
        try:
            for _ in range(400):
                greedy.send(chunk)
                sent += 1
        except (socket.timeout, BlockingIOError):
            pass
        assert other.query("*OPC?") == "1"
        greedy.close()
        assert other.query("SYST:VERS?") == "1999.0"


def test_a_long_batch_of_one_client_does_not_hold_up_another() -> None:
    with Server(["--listen", "127.0.0.1:0", "--trace"]) as server:
        with server.connect() as busy, server.connect() as other:
            assert other.query("*OPC?") == "1"
            busy.send(b"CHAN1:GAIN?\n" * 20000)
            assert other.query("SYST:VERS?") == "1999.0"
            replies = [busy.line() for _ in range(20000)]
            assert set(replies) == {b"1.0\n"}
        log = server.log().splitlines()
        busy_lines = [i for i, line in enumerate(log) if "client 1 << CHAN1:GAIN?" in line]
        other_line = next(i for i, line in enumerate(log) if "client 2 << SYST:VERS?" in line)
        # The other client's line ran while the batch was still running.
        assert busy_lines[0] < other_line < busy_lines[-1]
