"""Several commands on one line, through pyvisa: the replies of its queries
come back as one line joined by ';', in order; a line without a query gets
no reply at all."""

from __future__ import annotations

import pytest

from support import assert_no_errors, assert_real, drain_errors

pytestmark = pytest.mark.usefixtures("restore")

IDN = "Orvex,Orvex two-channel signal module,4711,1-05 Nov 27 2026"


def assert_replies(reply: str, expected: list) -> None:
    """The elements of a reply line: texts as given, reals as numbers."""
    elements = reply.split(";")
    assert len(elements) == len(expected), reply
    for element, wanted in zip(elements, expected):
        if isinstance(wanted, float):
            assert_real(element, wanted)
        elif isinstance(wanted, tuple):
            assert [float(part) for part in element.split(",")] == list(wanted)
        else:
            assert element == wanted


@pytest.mark.parametrize("line, expected", [
    ("*IDN?;*OPC?", [IDN, "1"]),
    ("*OPC?;*IDN?;*OPC?", ["1", IDN, "1"]),
    ("CHAN1:GAIN 2;:CHAN2:GAIN 3;:CHAN1:GAIN?;:CHAN2:GAIN?", [2.0, 3.0]),
    ("CHAN1:GAIN 2;*OPC?;:CHAN1:GAIN?", ["1", 2.0]),
    ("CHAN1:MODE CONT;:CHAN2:MODE DAMP;:CHAN1:MODE?;:CHAN2:MODE?;*RST;:CHAN1:MODE?",
     ["CONT", "DAMP", "OFF"]),
    ("MEAS:CLOC?;:SYST:VERS?", [(48e6, 24e6, 12e6, 96e3, 100e3), "1999.0"]),
    ("SYST:MOD:IDEN?;:SYST:SLOT?", ['"Orvex two-channel signal module, simulated"', "0"]),
    ("  *OPC? ; *OPC?  ", ["1", "1"]),
    ("\t*OPC?\t;\t:SYST:VERS?", ["1", "1999.0"]),
])
def test_replies_of_one_line(visa, line, expected):
    assert_replies(visa.query(line), expected)
    assert_no_errors(visa)


def test_headers_after_a_semicolon_follow_the_path_of_the_one_before(visa):
    # SCPI's compound rule: a header without a leading colon continues from
    # the node before the last one; common commands leave the path alone.
    assert_replies(visa.query("CHAN2:GAIN 4;OFFS 1.25;*OPC?;GAIN?;OFFS?"), ["1", 4.0, 1.25])
    assert_replies(visa.query("CHAN1:LPF:BETA 2;ALPH?;:CHAN1:GAIN?"), ["4", 1.0])
    assert_no_errors(visa)


def test_a_line_of_settings_gets_no_reply(visa):
    visa.write("CHAN1:GAIN 2;:CHAN2:GAIN 3;:OFFS:RANG 5;*CLS")
    # Were anything sent for that line, this read would get it instead.
    assert visa.query("*OPC?") == "1"
    assert_replies(visa.query("CHAN1:GAIN?;:CHAN2:GAIN?;:OFFS:RANG?"), [2.0, 3.0, 5.0])


def test_an_error_in_a_line_is_queued(visa):
    visa.write("*CLS")
    assert_replies(visa.query("*OPC?;:CHAN1:GAIN 400;:CHAN1:GAIN?"), ["1", 1.0])
    assert drain_errors(visa) == [-222]


def test_lines_ended_with_cr_lf(connect):
    visa = connect(termination="\r\n")
    visa.write("CHAN2:GAIN 1.5")
    assert_real(visa.query("CHAN2:GAIN?"), 1.5)
    assert visa.query("*IDN?;*OPC?") == f"{IDN};1"
    assert_no_errors(visa)
