"""The console's limits through pyvisa: a value outside them is -222 and
nothing reaches the module; the values at the limits are taken."""

from __future__ import annotations

import pytest

from support import EXECUTION_ERROR, drain_errors, narrow, settle

# (setting, its query, values outside the limits)
OUTSIDE = [
    ("CHAN1:GAIN", "CHAN1:GAIN?", ["256", "256.0001", "-0.001", "-1", "1E3", "2.56E2"]),
    ("CHAN2:GAIN", "CHAN2:GAIN?", ["256", "-0.5"]),
    ("CHAN1:OFFS", "CHAN1:OFFS?", ["10.001", "-10.001", "11V", "-10001MV", "1E2"]),
    ("CHAN2:OFFS", "CHAN2:OFFS?", ["10.5", "-20"]),
    ("CHAN1:AMPL", "CHAN1:AMPL?", ["5", "5.0", "5V", "5000MV", "-0.1", "4.99999999"]),
    ("CHAN2:AMPL", "CHAN2:AMPL?", ["5", "-0.001"]),
    ("OFFS:RANG", "OFFS:RANG?", ["0", "-1", "10.01", "0MV", "11"]),
    ("CHAN1:LPF:BETA", "CHAN1:LPF:BETA?", ["1", "25", "0", "-2", "256"]),
    ("CHAN2:FLT:BETA", "CHAN2:FLT:BETA?", ["1", "25"]),
    ("CHAN1:HPF:TAU", "CHAN1:HPF:TAU?", ["0", "21", "-1"]),
    ("SYST:SLOT", "SYST:SLOT?", ["256", "-1", "1000"]),
]


@pytest.mark.parametrize("command, query, value",
                         [(c, q, v) for c, q, values in OUTSIDE for v in values])
def test_outside_the_limits(visa, server, command, query, value):
    visa.write("*CLS")
    before = visa.query(query)
    calls = len(server.trace())
    visa.write(f"{command} {value}")
    settle(visa)
    assert server.trace()[calls:] == [], "a value outside the limits reached the module"
    assert drain_errors(visa) == [-222]
    assert visa.query("*ESR?") == str(EXECUTION_ERROR)
    assert visa.query(query) == before


# (setting, its query, the values at the limits and their readings)
AT_THE_LIMITS = [
    ("CHAN1:GAIN", "CHAN1:GAIN?", [("0", "0"), ("255.996", "255.99609375")]),
    ("CHAN2:OFFS", "CHAN2:OFFS?", [("-10", "-10"), ("10", "9.999695")]),
    ("CHAN1:AMPL", "CHAN1:AMPL?", [("0", "0"), ("4.9999", "5")]),
    ("OFFS:RANG", "OFFS:RANG?", [("0.001", "0"), ("10", "10")]),
    ("CHAN2:LPF:BETA", "CHAN2:LPF:BETA?", [("2", "2"), ("24", "24")]),
    ("CHAN1:FLT:BETA", "CHAN1:FLT:BETA?", [("2", "2"), ("24", "24")]),
    ("CHAN2:HPF:TAU", "CHAN2:HPF:TAU?", [("1", "1"), ("20", "20")]),
    ("SYST:SLOT", "SYST:SLOT?", [("255", "255"), ("0", "0")]),
]


@pytest.mark.usefixtures("restore")
@pytest.mark.parametrize("command, query, value, reading",
                         [(c, q, v, r) for c, q, pairs in AT_THE_LIMITS for v, r in pairs])
def test_at_the_limits(visa, command, query, value, reading):
    visa.write(f"{command} {value}")
    assert narrow(float(visa.query(query))) == narrow(float(reading))
    assert drain_errors(visa) == []


@pytest.mark.parametrize("value", ["NAN", "INF", "-INF", "NINF", "nan", "1E999", "-1E999",
                                   "1" + "0" * 400, "1e", "1.2.3",
                                   "--1", "0x10", "1,5"])
def test_numbers_that_are_not_values(visa, server, value):
    calls = len(server.trace())
    visa.write(f"CHAN1:GAIN {value}")
    settle(visa)
    assert server.trace()[calls:] == []
    codes = drain_errors(visa)
    assert len(codes) == 1 and codes[0] < 0
