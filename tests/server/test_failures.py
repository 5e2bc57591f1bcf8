"""Adapter failures injected at each call of a command: -240 with the failing
export and the adapter's two texts, a flush, and the next command works."""

from __future__ import annotations

from collections import Counter
from typing import List, Tuple

import pytest

from server_process import Server

# Each command with the exports it calls, and each export's adapter calls.
QUERY = ["Send", "Receive"]
TEXT = ["Send", "ReceiveString"]
COMMANDS: List[Tuple[str, List[Tuple[str, List[str]]]]] = [
    ("*IDN?", [("Orvex_Prod_ID", TEXT), ("Orvex_Prod_No", QUERY), ("Orvex_FW_Ver", QUERY),
               ("Orvex_FW_Date", TEXT)]),
    ("*RST", [("Orvex_SetOperMode", ["Send"]), ("Orvex_SetOperMode", ["Send"])]),
    ("SYST:SLOT 0", [("Tarvish_SetSlot", ["SetSlot"])]),
    ("SYST:SLOT?", [("Tarvish_GetSlot", ["GetSlot"])]),
    ("*TST?", [("Orvex_Check", ["Check"] + QUERY)]),
    ("SYST:MOD:PRES?", [("Orvex_Check", ["Check"] + QUERY)]),
    ("SYST:MOD:IDEN?", [("Orvex_Prod_ID", TEXT)]),
    ("CHAN2:GAIN 2", [("Orvex_SetAmplification", ["Send"])]),
    ("CHAN2:GAIN?", [("Orvex_GetAmplification", QUERY)]),
    ("CHAN1:POL NEG", [("Orvex_SetPolarity", ["Send"])]),
    ("CHAN1:POL?", [("Orvex_GetPolarity", QUERY)]),
    ("CHAN1:OFFS 1", [("Orvex_SetOffset", ["Send"])]),
    ("CHAN1:OFFS?", [("Orvex_GetOffset", QUERY)]),
    ("CHAN1:AMPL 1", [("Orvex_SetAmplitude", ["Send"])]),
    ("CHAN1:AMPL?", [("Orvex_GetAmplitude", QUERY)]),
    ("CHAN1:AMPL:MEAS?", [("Orvex_GetMeasAmplit", QUERY)]),
    ("CHAN1:MODE DAMP", [("Orvex_SetOperMode", ["Send"])]),
    ("CHAN1:MODE?", [("Orvex_GetOperMode", QUERY)]),
    ("CHAN1:LPF:BETA 3", [("Orvex_SetLPF", ["Send"])]),
    ("CHAN1:LPF:FREQ?", [("Orvex_GetLPF", QUERY)]),
    ("CHAN2:FLT:BETA 3", [("Orvex_SetFLT", ["Send"])]),
    ("CHAN2:FLT:DAMP?", [("Orvex_GetFLT", QUERY)]),
    ("CHAN1:HPF:TAU 3", [("Orvex_SetHPF_Tau", ["Send"])]),
    ("CHAN1:HPF:FREQ?", [("Orvex_GetHPF_Tau", QUERY)]),
    ("OFFS:RANG 5", [("Orvex_SetOffsetRange", ["Send"])]),
    ("OFFS:RANG?", [("Orvex_GetOffsetRange", QUERY)]),
    ("MEAS:SUPP?", [("Orvex_Get5V", QUERY), ("Orvex_Get3V", QUERY)]),
    ("MEAS:TEMP?", [("Orvex_GetTemp", QUERY)]),
    ("MEAS:CLOC?", [("Orvex_GetClkCPU", QUERY), ("Orvex_GetClkPer", QUERY),
                    ("Orvex_GetClkADC", QUERY), ("Orvex_GetClkDAC", QUERY),
                    ("Orvex_GetClkFilt", QUERY)]),
    ("MEAS:UPT?", [("Orvex_GetUptime", QUERY)]),
]

# Every adapter call of every command: (command, export, function, its
# number among the calls of that function since the adapter loaded).
POINTS = []
for command, exports in COMMANDS:
    seen: Counter = Counter()
    for export, calls in exports:
        for function in calls:
            seen[function] += 1
            POINTS.append((command, export, function, seen[function]))


def transfers(trace: List[str]) -> List[str]:
    """The adapter calls of a trace by name, without the error texts."""
    names = [line.split("(")[0].removeprefix("Tarvish_") for line in trace]
    return [n for n in names if n not in ("ErrorMessage", "IO_ErrorMessage")]


@pytest.mark.parametrize("command,exports", COMMANDS, ids=[c[0] for c in COMMANDS])
def test_the_table_lists_the_calls_each_command_makes(command: str, exports: list) -> None:
    with Server(trace=True) as server, server.connect() as c:
        start = len(server.trace())
        c.send(command.encode() + b"\n")
        assert c.nothing_pending() if "?" not in command else c.line()
        expected = [call for _, calls in exports for call in calls]
        assert transfers(server.trace()[start:]) == expected


@pytest.mark.parametrize("command,export,function,nth", POINTS,
                         ids=[f"{p[0]}-{p[2]}@{p[3]}" for p in POINTS])
def test_a_failed_call_is_error_240_with_its_texts_then_a_flush(
        command: str, export: str, function: str, nth: int) -> None:
    knobs = {"TARVISH_FAIL": f"{function}@{nth}"}
    with Server(knobs=knobs, trace=True) as server, server.connect() as c:
        start = len(server.trace())
        c.send(command.encode() + b"\n")
        if command == "*TST?":
            assert c.line() == b"1\n"
        expected_text = (f"Hardware error;{export}: Injected failure of Tarvish_{function} "
                         f"(call {nth}); Simulated I/O error")
        assert c.query("SYST:ERR?") == f'-240,"{expected_text}"'
        assert c.query("SYST:ERR?") == '0,"No error"'
        assert c.query("*ESR?") == "16"
        trace = server.trace()[start:]
        failed = [i for i, line in enumerate(trace) if line.endswith(" = -100")]
        assert len(failed) == 1, trace
        after = transfers(trace[failed[0] + 1:])
        assert after[0] == "Flush_LPT", trace
        # The next command works: the same one again.
        c.send(command.encode() + b"\n")
        if "?" in command:
            assert c.line() != b""
        assert c.errors() == []


def test_the_self_test_answers_one_when_the_adapter_fails() -> None:
    with Server(knobs={"TARVISH_FAIL": "Check@1"}) as server, server.connect() as c:
        assert c.query("*TST?") == "1"
        assert c.query("SYST:ERR?").startswith('-240,"Hardware error;Orvex_Check: ')
        assert c.query("*TST?") == "0"
