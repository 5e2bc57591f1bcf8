"""Bad input of every kind: an error in the client's queue, never a crash, a
hang or a reply out of order."""

from __future__ import annotations

import random

import pytest

from server_process import Server

CASES = [
    (b"\x00\x01\x02\xff\xfe", [-100]),
    (b"CHAN1:GAIN\x00 2", [-100]),
    (b"*IDN?\x1b", [-100]),
    (b"\xc3\xa4*IDN?", [-100]),
    (b"CHAN1:GAIN " + b"9" * 400, [-222]),
    (b"CHAN1:GAIN 0." + b"0" * 5000 + b"1", []),
    (b"CHAN1:GAIN 1E99999999999999999999", [-222]),
    (b"CHAN1:GAIN NAN", [-141]),
    (b"CHAN1:GAIN INF", [-141]),
    (b"CHAN1:GAIN -INF", [-102]),
    (b"CHAN1:GAIN \"2", [-102]),
    (b"CHAN1:GAIN '2'", [-102]),
    (b"*IDN?\"", [-102]),
    (b";;;", [-102, -102, -102, -102]),
    (b"*CLS;;CHAN1:GAIN 1", [-102]),
    (b":", [-102]),
    (b"*", [-102]),
    (b"?", [-102]),
    (b"CHAN1:", [-102]),
    (b"CHAN1:GAIN 1,,2", [-102]),
    (b"CHAN1:GAIN ,", [-102]),
    (b"CHAN1:POL 1", [-141]),
    (b"CHAN1:MODE CONTROLLED", [-141]),
    (b"CHAN4294967297:GAIN?", [-114]),
    (b"CHAN-1:GAIN?", [-102]),
    (b"SYST:ERR:NEXT:NEXT?", [-113]),
    (b"CHAN1:OFFS 1 MMV", [-131]),
    (b"CHAN1:OFFS 1 V 2", [-102]),
    (b"CHAN1:GAIN? MAX", [-108]),
    (b"SYST:SLOT", [-109]),
]


@pytest.mark.parametrize("line,errors", CASES, ids=[repr(c[0][:24]) for c in CASES])
def test_bad_lines_leave_their_errors_and_the_next_line_is_answered(
        server: Server, line: bytes, errors: list) -> None:
    with server.connect() as c:
        c.send(line + b"\n*OPC?\n")
        assert c.line() == b"1\n"
        assert c.errors() == errors
        assert c.nothing_pending()
        # Done before the next test's connection asks.
        assert c.query("CHAN1:GAIN 1;*OPC?") == "1"


def test_random_bytes_never_break_the_order_of_replies(server: Server) -> None:
    generator = random.Random(17)
    alphabet = b"*?:;, \t\"'\r\x00\xffCHANSYSTERRGAIN1234567890.EeVM-+"
    with server.connect() as c:
        for round_ in range(200):
            junk = bytes(generator.choice(alphabet) for _ in range(generator.randrange(1, 200)))
            junk = junk.replace(b"\n", b"")
            # Whatever the junk asked, the marker's reply is the last line.
            c.send(junk + b"\n*CLS;SYST:VERS?;*OPC?\n")
            while True:
                reply = c.line()
                if reply.endswith(b"1999.0;1\n"):
                    break
            assert c.nothing_pending(), round_
        c.send(b"*RST;CHAN1:GAIN 1;:CHAN2:GAIN 1;:SYST:SLOT 0;*CLS\n")
        assert c.errors() == []
