"""Lines on the wire: terminators, pieces, compound lines, pipelining and the
line limit, byte for byte."""

from __future__ import annotations

import time

from server_process import Server

IDN = b"Orvex,Orvex two-channel signal module,4711,1-05 Nov 27 2026\n"


def test_a_line_ends_with_lf_or_cr_lf_and_may_come_in_pieces(server: Server) -> None:
    with server.connect() as c:
        for pieces in ([b"*IDN?\n"], [b"*IDN?\r\n"], [b"*I", b"DN", b"?\r", b"\n"],
                       [b"*", b"I", b"D", b"N", b"?", b"\n"]):
            for piece in pieces:
                c.send(piece)
                time.sleep(0.02)
            assert c.line() == IDN


def test_nothing_is_sent_for_a_line_without_a_query(server: Server) -> None:
    with server.connect() as c:
        c.send(b"CHAN1:GAIN 2\n\n   \nCHAN1:GAIN 1\r\n*CLS;*OPC\n")
        assert c.nothing_pending()


def test_the_replies_of_one_line_go_out_as_one_line(server: Server) -> None:
    with server.connect() as c:
        c.send(b"CHAN1:GAIN 2.5;GAIN?;:CHAN2:GAIN 0.5;:CHAN2:GAIN?;*OPC?;SYST:ERR?\n")
        assert c.line() == b'2.5;0.5;1;0,"No error"\n'
        # Done before the next test's connection asks.
        assert c.query("CHAN1:GAIN 1;:CHAN2:GAIN 1;*OPC?") == "1"


def test_pipelined_lines_are_answered_in_order(server: Server) -> None:
    lines = []
    expected = []
    for i in range(200):
        value = (i % 64) / 4
        lines.append(f"CHAN{1 + i % 2}:GAIN {value};GAIN?".encode())
        expected.append(f"{value}\n".encode())
        if i % 7 == 0:
            lines.append(b"*OPC?")
            expected.append(b"1\n")
    with server.connect() as c:
        c.send(b"\n".join(lines) + b"\n")
        assert [c.line() for _ in expected] == expected
        assert c.nothing_pending()
        # Done before the next test's connection asks.
        assert c.query("CHAN1:GAIN 1;:CHAN2:GAIN 1;*OPC?") == "1"


def test_a_hundred_queries_on_one_line(server: Server) -> None:
    with server.connect() as c:
        c.send(b";".join([b"CHAN1:GAIN?"] * 100) + b"\n")
        assert c.line() == b";".join([b"1.0"] * 100) + b"\n"


def test_a_line_longer_than_64_kib_is_dropped_with_error_363(server: Server) -> None:
    with server.connect() as c:
        # 64 KiB exactly is still a line: the query and its blanks.
        c.send(b"*OPC?" + b" " * (65536 - 5) + b"\r\n")
        assert c.line() == b"1\n"
        c.send(b"CHAN1:GAIN 3;" + b"x" * 70000 + b";*OPC?\n*IDN?\n")
        assert c.line() == IDN
        assert c.query("CHAN1:GAIN?") == "1.0"
        assert c.errors() == [-363]
        # Far longer, in pieces, with the next line right behind it.
        for _ in range(50):
            c.send(b"y" * 8192)
        c.send(b"\n*OPC?\n")
        assert c.line() == b"1\n"
        assert c.errors() == [-363]


def test_bytes_after_the_last_terminator_wait_for_theirs(server: Server) -> None:
    with server.connect() as c:
        c.send(b"*OPC?\n*OPC")
        assert c.line() == b"1\n"
        c.send(b"?\n")
        assert c.line() == b"1\n"
