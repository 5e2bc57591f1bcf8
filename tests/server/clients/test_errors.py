"""The error queue through pyvisa: SCPI-99 codes and texts, oldest first,
one queue per connection, its overflow, and the hardware error of a failed
adapter call."""

from __future__ import annotations

import re

import pytest

from support import (COMMAND_ERROR, DEVICE_ERROR, EXECUTION_ERROR, assert_error_text,
                     drain_errors, next_error, settle)

# (line, the error it gives); none of them changes anything.
BAD_LINES = [
    ("FOO", -113),
    ("CHAN1:FOO 1", -113),
    ("CHAN1:GAIN:FOO?", -113),
    ("SYST:ERR:FOO?", -113),
    ("MEAS:VOLT?", -113),
    ("CHANN1:GAIN?", -113),   # neither the short nor the long form
    ("CHA1:GAIN?", -113),
    ("*FOO", -113),
    ("CHAN3:GAIN?", -114),
    ("CHAN0:GAIN?", -114),
    ("CHAN12:MODE OFF", -114),
    ("CHAN1:GAIN", -109),
    ("CHAN2:MODE", -109),
    ("SYST:SLOT", -109),
    ("*ESE", -109),
    ("CHAN1:GAIN? 5", -108),
    ("*IDN? 1", -108),
    ("*RST 1", -108),
    ("*CLS 0", -108),
    ("CHAN1:GAIN 1,2", -108),
    ("CHAN1:GAIN 2 V", -131),
    ("CHAN1:OFFS 1 KV", -131),
    ("CHAN1:OFFS 1 A", -131),
    ("CHAN1:LPF:BETA 3MV", -131),
    ("CHAN1:MODE FOO", -141),
    ("CHAN1:MODE DAMPI", -141),
    ("CHAN1:POL UP", -141),
]


@pytest.mark.parametrize("line, code", BAD_LINES)
def test_bad_lines(visa, server, line, code):
    visa.write("*CLS")
    calls = len(server.trace())
    visa.write(line)
    code_found, text = next_error(visa)
    assert code_found == code, text
    assert_error_text(code, text)
    assert next_error(visa) == (0, "No error")
    assert server.trace()[calls:] == []
    assert visa.query("*ESR?") == str(COMMAND_ERROR)


# Input that no command allows: each gives some error of the command class
# and nothing more.
GARBLED = [
    "\x01\x02\x03", "CHAN1:GAIN \x00", "\x7f", "CHAN1:\xff?", 'SYST:SLOT "3', "SYST:SLOT '3",
    "CHAN1::GAIN?", ":", ";", "*WAI;;*WAI", "*WAI;;", "?", "CHAN1 :GAIN 2", "#", "1",
    "CHAN1:GAIN (2)",
]


@pytest.mark.parametrize("line", GARBLED)
def test_garbled_input(visa, server, line):
    visa.write("*CLS")
    calls = len(server.trace())
    visa.write_raw(line.encode("latin-1") + b"\n")
    codes = drain_errors(visa)
    assert codes and all(-199 <= code <= -100 for code in codes), codes
    assert server.trace()[calls:] == []
    assert int(visa.query("*ESR?")) & COMMAND_ERROR


def test_errors_come_oldest_first_with_their_count(visa):
    visa.write("*CLS")
    for line in ["FOO", "CHAN1:GAIN 300", "CHAN3:GAIN?", "CHAN1:GAIN"]:
        visa.write(line)
    assert visa.query("SYSTem:ERRor:COUNt?") == "4"
    assert next_error(visa)[0] == -113
    assert visa.query("SYST:ERR:COUN?") == "3"
    assert next_error(visa)[0] == -222
    assert re.match(r'-114,"', visa.query("SYSTem:ERRor:NEXT?"))
    assert re.match(r'-109,"', visa.query("syst:err:next?"))
    assert visa.query("SYST:ERR?") == '0,"No error"'
    assert visa.query("SYST:ERR:COUN?") == "0"


def test_a_full_queue_ends_in_queue_overflow(visa):
    visa.write("*CLS")
    for _ in range(40):
        visa.write("FOO")
    count = int(visa.query("SYST:ERR:COUN?"))
    assert count >= 16
    codes = drain_errors(visa)
    assert len(codes) == count
    assert codes == [-113] * (count - 1) + [-350]
    # Room again: the next error is queued as itself.
    visa.write("CHAN9:GAIN?")
    assert drain_errors(visa) == [-114]


def test_an_overlong_line_is_dropped_to_its_end(visa, server):
    visa.write("*CLS")
    calls = len(server.trace())
    visa.write("CHAN1:GAIN " + "1" * (65 * 1024) + ";*RST;CHAN1:MODE CONT")
    assert drain_errors(visa) == [-363]
    assert server.trace()[calls:] == []
    assert int(visa.query("*ESR?")) & DEVICE_ERROR
    assert visa.query("*IDN?").startswith("Orvex,")


def test_each_connection_has_its_own_queue(visa, connect):
    other = connect()
    visa.write("*CLS")
    other.write("*CLS")
    visa.write("FOO")
    other.write("CHAN1:GAIN 999")
    visa.write("CHAN5:GAIN?")
    assert drain_errors(other) == [-222]
    assert drain_errors(visa) == [-113, -114]
    assert other.query("*ESR?") == str(EXECUTION_ERROR)
    assert visa.query("*ESR?") == str(COMMAND_ERROR)


def test_a_new_connection_starts_without_errors(connect):
    first = connect()
    first.write("FOO")
    settle(first)
    first.close()
    assert drain_errors(connect()) == []


# Every receive of the adapter fails; settings still go through.
FAILING_RECEIVE = {"TARVISH_FAIL": "Receive"}

HARDWARE_ERROR = re.compile(
    r'Hardware error;(Orvex_\w+): Injected failure of Tarvish_Receive \(call (\d+)\); '
    r'Simulated I/O error')


@pytest.fixture(scope="module")
def failing(start_server):
    return start_server(FAILING_RECEIVE)


@pytest.mark.parametrize("query, export", [
    ("CHAN1:GAIN?", "Orvex_GetAmplification"),
    ("CHAN2:OFFS?", "Orvex_GetOffset"),
    ("MEAS:SUPP?", "Orvex_Get5V"),
    ("CHAN1:LPF:ALPH?", "Orvex_GetLPF"),
])
def test_a_failed_adapter_call_is_a_hardware_error(failing, connect, query, export):
    visa = connect(failing)
    visa.write("*CLS")
    calls = len(failing.trace())
    visa.write(query)
    code, text = next_error(visa)
    assert code == -240
    match = HARDWARE_ERROR.fullmatch(text)
    assert match and match.group(1) == export, text
    assert next_error(visa) == (0, "No error")
    assert visa.query("*ESR?") == str(EXECUTION_ERROR)
    # The adapter's buffers are flushed after the failure.
    assert any(line.startswith("Tarvish_Flush_LPT") for line in failing.trace()[calls:])
    # The next command works.
    visa.write("CHAN1:MODE DAMP")
    visa.write("CHAN1:MODE OFF")
    assert visa.query("*OPC?") == "1"
    assert drain_errors(visa) == []


def test_a_failed_query_in_a_line_gives_no_reply_element(failing, connect):
    visa = connect(failing)
    assert visa.query("*OPC?;CHAN1:GAIN?;*ESE?") == "1;0"
    assert next_error(visa)[0] == -240
