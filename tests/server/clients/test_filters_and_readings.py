"""The filters of both channels and the module's housekeeping readings,
through pyvisa."""

from __future__ import annotations

import math

import pytest

from support import NO_READING, assert_no_errors, assert_real, close_to

K_FAST = 100000 / (2 * math.pi)   # LPF and HPF
K_SLOW = 2000 / (2 * math.pi)     # the amplitude filter FLT


def _pair(alpha: int, beta: int):
    """Frequencies (LPF, FLT) and damping of an (Alpha, Beta) pair."""
    radicand = 2 ** beta - alpha / 2 - 1
    if radicand <= 0:
        return 0.0, 0.0, 0.0
    root = math.sqrt(radicand)
    return K_FAST / root, K_SLOW / root, alpha / (4 * root)


# Beta and the Alpha the module derives for a damping of 0.866.
BETAS = [(2, 4), (10, 108), (24, 14186), (12, 219)]


@pytest.mark.usefixtures("restore")
@pytest.mark.parametrize("channel", [1, 2])
@pytest.mark.parametrize("filter_name", ["LPF", "FLT", "lpf", "flt"])
@pytest.mark.parametrize("beta, alpha", BETAS)
def test_low_pass_filters(visa, channel, filter_name, beta, alpha):
    head = f"CHANnel{channel}:{filter_name}"
    visa.write(f"{head}:BETA {beta}")
    assert visa.query(f"{head}:BETA?") == str(beta)
    assert visa.query(f"{head}:ALPHa?") == str(alpha)
    assert visa.query(f"CHAN{channel}:{filter_name}:ALPH?") == str(alpha)
    lpf, flt, damping = _pair(alpha, beta)
    assert_real(visa.query(f"{head}:FREQuency?"), lpf if filter_name.upper() == "LPF" else flt)
    assert_real(visa.query(f"CHAN{channel}:{filter_name}:FREQ?"),
                lpf if filter_name.upper() == "LPF" else flt)
    assert_real(visa.query(f"{head}:DAMPing?"), damping)
    assert_real(visa.query(f"CHAN{channel}:{filter_name}:DAMP?"), damping)
    assert_no_errors(visa)


@pytest.mark.usefixtures("restore")
@pytest.mark.parametrize("channel", [1, 2])
@pytest.mark.parametrize("tau", [1, 5, 20, "MIN", "MAX"])
def test_high_pass_filter(visa, channel, tau):
    number = {"MIN": 1, "MAX": 20}.get(tau, tau)
    visa.write(f"CHANnel{channel}:HPF:TAU {tau}")
    assert visa.query(f"CHAN{channel}:HPF:TAU?") == str(number)
    assert_real(visa.query(f"chan{channel}:hpf:freq?"), K_FAST / 2 ** number)
    assert_real(visa.query(f"CHANnel{channel}:HPF:FREQuency?"), K_FAST / 2 ** number)
    assert visa.query(f"CHAN{3 - channel}:HPF:TAU?") == "5"
    assert_no_errors(visa)


@pytest.mark.usefixtures("restore")
@pytest.mark.parametrize("filter_name, value, beta", [
    ("LPF", "MIN", 2), ("LPF", "MAX", 24), ("FLT", "MIN", 2), ("FLT", "MAX", 24), ("LPF", "1.2E1", 12),
])
def test_beta_forms(visa, filter_name, value, beta):
    visa.write(f"CHAN2:{filter_name}:BETA {value}")
    assert visa.query(f"CHAN2:{filter_name}:BETA?") == str(beta)
    assert_no_errors(visa)


def test_housekeeping(visa):
    five, three = visa.query("MEASure:SUPPly?").split(",")
    assert close_to(five, 5.0, 0.1) and close_to(three, 3.3, 0.1)
    assert close_to(visa.query("MEASure:TEMPerature?"), 300 - 273.15, 2)
    assert close_to(visa.query("meas:temp?"), 300 - 273.15, 2)
    clocks = [float(value) for value in visa.query("MEAS:CLOC?").split(",")]
    assert clocks == [48e6, 24e6, 12e6, 96e3, 100e3]
    first = float(visa.query("MEASure:UPTime?"))
    second = float(visa.query("meas:upt?"))
    assert 0 < first <= second
    assert_no_errors(visa)


# A module with fixed readings.
FIXED_READINGS = {"TARVISH_REPLY": ",".join([
    "05=100E00000002",      # 3600.5 s
    "06=9413",              # 5.012 V
    "07=0080",              # no reading
    "08=7774",              # 298.15 K
    "09=0024F400", "0A=01000001", "0B=00127A00", "0C=00770100", "0D=A0860100",
])}
NO_READINGS = {"TARVISH_REPLY": "06=0080,07=0080,08=FFFF"}


@pytest.fixture(scope="module")
def fixed_server(start_server):
    return start_server(FIXED_READINGS, trace=False)


@pytest.fixture
def fixed(fixed_server, connect):
    return connect(fixed_server)


@pytest.mark.parametrize("query, replies", [
    ("MEASure:UPTime?", [3600.5]),
    ("MEASure:SUPPly?", [5012 * 0.001, None]),
    ("MEASure:CLOCk?", [16000000, 16777216, 8000000, 96000, 100000]),
])
def test_fixed_readings(fixed, query, replies):
    got = fixed.query(query).split(",")
    assert len(got) == len(replies)
    for text, expected in zip(got, replies):
        if expected is None:
            assert text == NO_READING
        elif query.startswith("MEASure:UPT"):
            assert float(text) == expected
        else:
            assert_real(text, expected)
    assert_no_errors(fixed)


def test_temperature_in_degrees_celsius(fixed):
    # 298.15 K as the library's 32-bit value, less 273.15
    assert close_to(fixed.query("MEASure:TEMPerature?"), 25.0, 1e-4)


def test_no_readings(start_server, connect):
    visa = connect(start_server(NO_READINGS, trace=False))
    assert visa.query("MEAS:SUPP?") == f"{NO_READING},{NO_READING}"
    assert visa.query("MEAS:TEMP?") == NO_READING
    assert_no_errors(visa)
