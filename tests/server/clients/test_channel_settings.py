"""Every channel setting through pyvisa: both channels, the short and long
forms of the headers in any case, the number forms and units, and readings
as the shortest decimal of the module's 32-bit value."""

from __future__ import annotations

import time

import pytest

from support import assert_no_errors, assert_real, drain_errors, narrow

pytestmark = pytest.mark.usefixtures("restore")

# (long header, short header, value sent, reading the module gives back)
REAL_SETTINGS = [
    ("GAIN", "GAIN", "2.5", 2.5),
    ("GAIN", "GAIN", "1.234", 316 / 256),
    ("GAIN", "GAIN", "0", 0.0),
    ("GAIN", "GAIN", "255.99", 65533 / 256),
    ("OFFSet", "OFFS", "-1.25", -4096 * 10 / 32768),
    ("OFFSet", "OFFS", "1.2345", 4045 * 10 / 32768),
    ("OFFSet", "OFFS", "10", 32767 * 10 / 32768),
    ("OFFSet", "OFFS", "-10", -10.0),
    ("AMPLitude", "AMPL", "2.5", 2500 * 0.001),
    ("AMPLitude", "AMPL", "1.2345", 1235 * 0.001),
    ("AMPLitude", "AMPL", "4.999", 4999 * 0.001),
    ("AMPLitude", "AMPL", "0", 0.0),
]


def _forms(long: str, short: str):
    return [long, short, long.lower(), short.lower()]


@pytest.mark.parametrize("channel", [1, 2])
@pytest.mark.parametrize("long, short, value, reading", REAL_SETTINGS)
def test_real_settings(visa, channel, long, short, value, reading):
    for header in (f"CHANnel{channel}:{h}" for h in _forms(long, short)):
        visa.write(f"CHAN{3 - channel}:{short} 0")
        visa.write(f"{header} {value}")
        assert_real(visa.query(f"{header}?"), reading)
        assert_real(visa.query(f"CHAN{3 - channel}:{short}?"), 0.0)
    assert_no_errors(visa)


@pytest.mark.parametrize("header, channel", [
    ("CHANnel1", 1), ("CHAN1", 1), ("chan1", 1), ("Channel1", 1), ("CHAN", 1), ("channel", 1),
    ("CHANnel2", 2), ("CHAN2", 2), ("cHaN2", 2),
])
def test_channel_headers(visa, header, channel):
    visa.write("CHAN1:GAIN 1")
    visa.write("CHAN2:GAIN 1")
    visa.write(f"{header}:GAIN 3")
    assert_real(visa.query(f"CHAN{channel}:GAIN?"), 3.0)
    assert_real(visa.query(f"CHAN{3 - channel}:GAIN?"), 1.0)
    assert_real(visa.query(f"{header}:GAIN?"), 3.0)
    assert_no_errors(visa)


@pytest.mark.parametrize("value", ["2", "2.5", "2.50", "+2.5", "2.5E0", "25e-1", ".25E1", "2.5e+00",
                                   " 2.5", "0.0025E3"])
def test_number_forms(visa, value):
    visa.write(f"CHAN1:GAIN {value}")
    assert_real(visa.query("CHAN1:GAIN?"), float(value))
    assert_no_errors(visa)


@pytest.mark.parametrize("header, value, reading", [
    ("OFFS", "250MV", 819 * 10 / 32768),
    ("OFFS", "250 mV", 819 * 10 / 32768),
    ("OFFS", "-1.5V", -4915 * 10 / 32768),
    ("OFFS", "-1.5 v", -4915 * 10 / 32768),
    ("OFFS", "-1500mv", -4915 * 10 / 32768),
    ("AMPL", "750MV", 0.75),
    ("AMPL", "3V", 3.0),
])
def test_volts_with_a_unit(visa, header, value, reading):
    visa.write(f"CHAN2:{header} {value}")
    assert_real(visa.query(f"CHAN2:{header}?"), reading)
    assert_no_errors(visa)


@pytest.mark.parametrize("command, query, reading", [
    ("CHAN1:GAIN MIN", "CHAN1:GAIN?", 0.0),
    ("CHAN2:OFFS MIN", "CHAN2:OFFS?", -10.0),
    ("CHAN2:OFFS MAX", "CHAN2:OFFS?", 32767 * 10 / 32768),
    ("CHAN1:OFFS max", "CHAN1:OFFS?", 32767 * 10 / 32768),
    ("CHAN1:AMPL MIN", "CHAN1:AMPL?", 0.0),
    ("OFFS:RANG MAX", "OFFS:RANG?", 10.0),
])
def test_min_and_max(visa, command, query, reading):
    visa.write(command)
    assert_real(visa.query(query), reading)
    assert_no_errors(visa)


@pytest.mark.parametrize("header", ["OFFSet:RANGe", "OFFS:RANG", "offset:range", "Offs:Rang"])
@pytest.mark.parametrize("value, reading", [("5", 5.0), ("0.01", 0.01), ("10", 10.0), ("2.5V", 2.5)])
def test_offset_range(visa, header, value, reading):
    visa.write(f"{header} {value}")
    assert_real(visa.query(f"{header}?"), narrow(round(reading * 100) * 0.001 * 10))
    assert_no_errors(visa)


# (header forms, values sent, the reply, another value set before each)
ENUMERATIONS = [
    (("POLarity", "POL", "polarity"), ("NEGative", "NEG", "neg", "negative"), "NEG", "POS"),
    (("POLarity", "POL", "polarity"), ("POSitive", "POS", "pos", "Positive"), "POS", "NEG"),
    (("MODE", "mode"), ("CONTrol", "CONT", "cont", "control"), "CONT", "OFF"),
    (("MODE", "mode"), ("DAMPing", "DAMP", "damp", "Damping"), "DAMP", "OFF"),
    (("MODE", "mode"), ("OFF", "off", "Off"), "OFF", "CONT"),
]


@pytest.mark.parametrize("channel", [1, 2])
@pytest.mark.parametrize("headers, values, reply, before", ENUMERATIONS)
def test_enumerations(visa, channel, headers, values, reply, before):
    other = visa.query(f"CHAN{3 - channel}:{headers[0]}?")
    for header in headers:
        for value in values:
            visa.write(f"CHAN{channel}:{headers[0]} {before}")
            visa.write(f"CHANnel{channel}:{header} {value}")
            assert visa.query(f"CHANnel{channel}:{header}?") == reply
    assert visa.query(f"CHAN{3 - channel}:{headers[0]}?") == other
    assert_no_errors(visa)


@pytest.mark.parametrize("channel", [1, 2])
def test_measured_amplitude_follows_the_mode(visa, channel):
    visa.write(f"CHAN{channel}:MODE OFF")
    assert_real(visa.query(f"CHAN{channel}:AMPL:MEAS?"), 0.0)
    visa.write(f"CHANnel{channel}:AMPLitude 2")
    visa.write(f"CHANnel{channel}:MODE CONTrol")
    deadline = time.monotonic() + 10
    while abs(float(visa.query(f"CHANnel{channel}:AMPLitude:MEASured?")) - 2) > 0.05:
        assert time.monotonic() < deadline, "the measured amplitude never reached the desired one"
        time.sleep(0.05)
    reading = visa.query(f"chan{channel}:ampl:meas?")
    assert_real(reading, round(float(reading) * 1000) * 0.001)
    assert_no_errors(visa)


def test_reset_turns_both_outputs_off_and_keeps_the_rest(visa):
    visa.write("CHAN1:MODE CONT")
    visa.write("CHAN2:MODE DAMP")
    visa.write("CHAN1:GAIN 3")
    visa.write("CHAN2:OFFS 1.25")
    visa.write("*RST")
    assert visa.query("CHAN1:MODE?") == "OFF"
    assert visa.query("CHAN2:MODE?") == "OFF"
    assert_real(visa.query("CHAN1:GAIN?"), 3.0)
    assert_real(visa.query("CHAN2:OFFS?"), 1.25)
    assert drain_errors(visa) == []
