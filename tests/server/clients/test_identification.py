"""Identification, presence and the slot, through pyvisa."""

from __future__ import annotations

import pytest

from support import assert_no_errors, drain_errors

# The simulated module as it identifies itself.
IDN = "Orvex,Orvex two-channel signal module,4711,1-05 Nov 27 2026"


@pytest.mark.parametrize("query", ["*IDN?", "*idn?", "*Idn?"])
def test_identification(visa, query):
    assert visa.query(query) == IDN
    assert_no_errors(visa)


def _text(text: str) -> str:
    return text.encode().hex()


# A module that names itself differently: the model is the identification
# up to its first comma with the blanks around it trimmed.
OTHER_MODULE = {
    "TARVISH_REPLY": ",".join([
        "01=" + _text("  Bench amplifier B  , rev 2, lab 3"),
        "02=15CD5B07",                    # 123456789
        "03=0703",                        # minor 7, major 3
        "04=" + _text("Jan 02 2027"),
    ])
}


def test_identification_fields_come_from_the_module(start_server, connect):
    visa = connect(start_server(OTHER_MODULE, trace=False))
    assert visa.query("*IDN?") == "Orvex,Bench amplifier B,123456789,3-07 Jan 02 2027"
    assert visa.query("SYST:MOD:IDEN?") == '"  Bench amplifier B  , rev 2, lab 3"'



@pytest.mark.parametrize("query, reply", [
    ("SYSTem:VERSion?", "1999.0"),
    ("syst:vers?", "1999.0"),
    ("*TST?", "0"),
    ("SYSTem:MODule:PRESent?", "1"),
    ("SYST:MOD:PRES?", "1"),
    ("SYSTem:MODule:IDENtity?", '"Orvex two-channel signal module, simulated"'),
    ("system:module:identity?", '"Orvex two-channel signal module, simulated"'),
    ("SYSTem:SLOT?", "0"),
])
def test_system_queries(visa, query, reply):
    assert visa.query(query) == reply
    assert_no_errors(visa)


@pytest.mark.parametrize("command", ["SYSTem:SLOT", "SYST:SLOT", "system:slot"])
def test_an_empty_slot_fails_the_presence_test(visa, command):
    try:
        visa.write(f"{command} 7")
        assert visa.query("SYST:SLOT?") == "7"
        assert visa.query("SYST:MOD:PRES?") == "0"
        assert visa.query("*TST?") == "1"
        assert_no_errors(visa)
    finally:
        visa.query("SYST:SLOT 0;*OPC?")  # done before the next test connects
    assert visa.query("SYST:MOD:PRES?") == "1"
    assert visa.query("*TST?") == "0"


def test_every_client_has_a_slot_of_its_own(visa, connect):
    visa.write("SYST:SLOT 255")
    other = connect()
    assert other.query("SYST:SLOT?") == "0"
    assert other.query("SYST:MOD:PRES?") == "1"
    assert visa.query("SYST:SLOT?") == "255"
    assert visa.query("SYST:MOD:PRES?") == "0"
    assert drain_errors(visa) == []


@pytest.mark.parametrize("value, slot", [("MIN", "0"), ("MAX", "255"), ("1.2E1", "12"), ("+3", "3")])
def test_slot_number_forms(visa, value, slot):
    try:
        visa.write(f"SYST:SLOT {value}")
        assert visa.query("SYST:SLOT?") == slot
        assert_no_errors(visa)
    finally:
        visa.query("SYST:SLOT 0;*OPC?")  # done before the next test connects
