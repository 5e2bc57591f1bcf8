"""Adapter failures injected at each call of a command: -240 with the failing
export and the adapter's two texts, a flush, and the next command works."""

from __future__ import annotations

from collections import Counter
from typing import List, Tuple

import pytest

from server_process import Server, run_program, server_command

# Each command with the exports it calls, and each export's adapter calls.
QUERY = ["Send", "Receive"]
TEXT = ["Send", "ReceiveString"]
COMMANDS: List[Tuple[str, List[Tuple[str, List[str]]]]] = [
    ("*IDN?", [("Orvex_Prod_ID", TEXT), ("Orvex_Prod_No", QUERY), ("Orvex_FW_Ver", QUERY),
               ("Orvex_FW_Date", TEXT)]),
    ("*RST", [("Orvex_SetOperMode", ["Send"]), ("Orvex_SetOperMode", ["Send"])]),
    ("SYST:SLOT 0", [("Tarvish_SetSlot", ["SetSlot"])]),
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
    variables = {"TARVISH_FAIL": f"{function}@{nth}"}
    with Server(variables=variables, trace=True) as server, server.connect() as c:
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
    with Server(variables={"TARVISH_FAIL": "Check@1"}) as server, server.connect() as c:
        assert c.query("*TST?") == "1"
        assert c.query("SYST:ERR?").startswith('-240,"Hardware error;Orvex_Check: ')
        assert c.query("*TST?") == "0"


def test_a_failed_slot_selection_stops_the_command_before_the_bus() -> None:
    """A connection in another slot than the adapter's: its selection fails,
    so the command reaches no module, and the connection's own queries still
    answer."""
    variables = {"TARVISH_MODULE_SLOT": "0,3", "TARVISH_FAIL": "SetSlot@2"}
    with Server(variables=variables, trace=True) as server, \
            server.connect() as first, server.connect() as second:
        assert first.query("SYST:SLOT 3;:CHAN1:GAIN 3;*OPC?") == "1"
        start = len(server.trace())
        second.send(b"CHAN1:GAIN 2\n")
        assert second.query("SYST:SLOT?") == "0"
        assert second.query("SYST:ERR?") == ('-240,"Hardware error;Tarvish_SetSlot: Injected '
                                             'failure of Tarvish_SetSlot (call 2); Simulated I/O '
                                             'error"')
        assert transfers(server.trace()[start:]) == ["SetSlot", "Flush_LPT"]
        # The slot counts as unknown now: the next command selects it again.
        assert second.query("CHAN1:GAIN?") == "1.0"
        assert first.query("CHAN1:GAIN?") == "3.0"
        assert transfers(server.trace()[start:])[2:] == ["SetSlot", "Send", "Receive",
                                                        "SetSlot", "Send", "Receive"]


@pytest.mark.parametrize("arguments, status", [([], 1), (["--slot", "3"], 0)])
def test_a_failed_slot_reading_at_start(arguments: list, status: int) -> None:
    """Without --slot the server needs the adapter's slot to start."""
    command = server_command() + ["--listen", "127.0.0.1:0"] + arguments
    variables = {"TARVISH_FAIL": "GetSlot", "TARVISH_MODULE_SLOT": "3"}
    if status:
        result = run_program(command, variables)
        assert result.returncode == status
        assert result.stdout.decode().splitlines()[-2:] == [
            "Error at Tarvish_GetSlot: Injected failure of Tarvish_GetSlot (call 1), "
            "I/O Error Message: Simulated I/O error", "Buffers flushed"]
        return
    with Server(arguments + ["--listen", "127.0.0.1:0"], variables=variables) as server, \
            server.connect() as c:
        assert c.query("SYST:SLOT?;:SYST:MOD:PRES?") == "3;1"
