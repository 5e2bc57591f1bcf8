"""A crate of three simulated modules: every connection works in a slot of its
own, and the bus trace shows each command reach its connection's module and
no other."""

from __future__ import annotations

import re
from typing import List, Tuple

import pytest

from server_process import Server, run_program, server_command

CRATE = {"TARVISH_MODULE_SLOT": "0,3,7"}
SET_SLOT = re.compile(r"Tarvish_SetSlot\((\d+), 1, 0\) = 0$")
GAIN_SET = re.compile(r"Tarvish_Send\(1, \[15 ([0-9A-F]{2}) ([0-9A-F]{2})\], 3, 1\) = 0$")


def transfers_by_slot(trace: List[str], selected: int) -> Tuple[List[Tuple[int, int]], int]:
    """Each channel X gain setting in the trace with the slot it went to, and
    the number of selections; every selection must change the slot."""
    settings = []
    selections = 0
    for line in trace:
        chosen = SET_SLOT.match(line)
        if chosen:
            assert int(chosen.group(1)) != selected, f"a needless selection: {line}"
            selected = int(chosen.group(1))
            selections += 1
        gain = GAIN_SET.match(line)
        if gain:
            raw = int(gain.group(2) + gain.group(1), 16)
            settings.append((selected, raw))
    return settings, selections


def test_two_clients_on_two_slots_each_work_with_their_own_module() -> None:
    with Server(variables=CRATE, trace=True) as server, \
            server.connect() as three, server.connect() as seven, server.connect() as home:
        assert three.query("SYST:SLOT 3;*OPC?") == "1"
        assert seven.query("SYST:SLOT 7;*OPC?") == "1"
        start = len(server.trace())
        expected: List[Tuple[int, int]] = []
        for step in range(1, 5):
            for connection, slot in ((three, 3), (seven, 7)):
                gain = slot + step / 4
                assert connection.query(f"CHAN1:GAIN {gain};GAIN?") == str(gain)
                expected.append((slot, round(gain * 256)))
            # The other client's value never shows through.
            assert three.query("CHAN1:GAIN?") == str(3 + step / 4)
        settings, selections = transfers_by_slot(server.trace()[start:], selected=7)
        assert settings == expected
        # To 3, to 7 and back to 3 in the first step; later steps start in 3.
        assert selections == 3 + 3 * 2
        # The connection that never changed its slot still sees the server's.
        assert home.query("SYST:SLOT?;:CHAN1:GAIN?") == "0;1.0"
        for connection in (three, seven, home):
            assert connection.errors() == []


def test_each_connection_starts_in_the_servers_slot_and_keeps_its_own_errors() -> None:
    with Server(["--listen", "127.0.0.1:0", "--slot", "7"], variables=CRATE) as server, \
            server.connect() as first, server.connect() as second:
        assert first.query("SYST:SLOT?;:SYST:MOD:PRES?") == "7;1"
        first.send(b"SYST:SLOT 5\n")  # an empty slot
        assert first.query("SYST:MOD:PRES?;*TST?") == "0;1"
        assert second.query("SYST:SLOT?;:SYST:MOD:PRES?;*TST?") == "7;1;0"
        second.send(b"CHAN3:GAIN?\n")
        assert first.errors() == []
        assert second.errors() == [-114]


@pytest.mark.parametrize("slot", ["256", "-1", "x", ""])
def test_an_invalid_start_slot_is_a_usage_error(slot: str) -> None:
    result = run_program(server_command() + ["--slot", slot])
    assert result.returncode == 255
    assert f"invalid slot '{slot}' (0 to 255)".encode() in result.stderr
