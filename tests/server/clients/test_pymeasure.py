"""The package's PyMeasure instrument (orvex.instrument) over the server.

CTest runs this file with Debian's PyMeasure and again with a current
release, FutureWarnings made errors (PYTHONPATH names which one)."""

from __future__ import annotations

import math
import os
import pickle
import warnings
from pathlib import Path

import pymeasure
import pytest

import orvex
from orvex.instrument import Orvex, ScpiError
from orvex.values import Clocks, Mode
from support import narrow

pytestmark = pytest.mark.usefixtures("restore")

# Where the warnings this class must not cause come from.
PACKAGES = [Path(package.__file__).resolve().parent for package in (pymeasure, orvex)]


def _open(server):
    from conftest import TIMEOUT_MS

    return Orvex(server.resource_name, timeout=TIMEOUT_MS)


@pytest.fixture
def module(server):
    instrument = _open(server)
    yield instrument
    instrument.adapter.connection.close()


def test_the_pymeasure_asked_for():
    """The second run's PyMeasure is the one it names, not the system's."""
    wanted = os.environ.get("ORVEX_TEST_PYMEASURE")
    if wanted is None:
        pytest.skip("the system's PyMeasure")
    assert PACKAGES[0] == Path(wanted).resolve()


def test_no_warnings_from_pymeasure_or_the_package(server):
    """Neither PyMeasure nor the package warns about the instrument class,
    whatever the interpreter's warning filters say."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        instrument = _open(server)
        try:
            assert instrument.id.startswith("Orvex,")
            instrument.x.polarity = 1
            assert (instrument.x.polarity, instrument.x.mode) == (1, Mode.OUTPUT_OFF)
            assert instrument.x.lpf_alpha > 0 and instrument.present is True
            instrument.clear()
            instrument.reset()
        finally:
            instrument.adapter.connection.close()
    ours = [w for w in caught if any(Path(w.filename).is_relative_to(p) for p in PACKAGES)]
    assert [str(w.message) for w in ours] == []


def test_identification(module):
    # id comes from PyMeasure: from Instrument up to 0.13, from SCPIMixin after.
    assert module.id == "Orvex,Orvex two-channel signal module,4711,1-05 Nov 27 2026"
    assert module.identification == ("Orvex", "Orvex two-channel signal module", "4711",
                                     "1-05 Nov 27 2026")
    assert module.product_id == "Orvex two-channel signal module, simulated"
    assert module.present is True
    assert module.self_test() is True
    assert module.scpi_version == 1999.0


@pytest.mark.parametrize("number", [0, 1])
def test_channel_settings(module, number):
    channel = module.channel(number)
    other = module.channel(1 - number)
    channel.amplification = 1.234
    assert narrow(channel.amplification) == narrow(316 / 256)
    channel.polarity = 1
    assert channel.polarity == 1
    channel.offset = -1.25
    assert channel.offset == -1.25
    channel.amplitude = 2.5
    assert channel.amplitude == 2.5
    channel.mode = Mode.MAXIMUM_DAMPING
    assert channel.mode is Mode.MAXIMUM_DAMPING
    channel.mode = 2
    assert channel.mode is Mode.AMPLITUDE_CONTROL
    assert 0 <= channel.measured_amplitude < 5
    assert (other.amplification, other.polarity, other.offset, other.mode) == (1, 0, 0, Mode.OUTPUT_OFF)
    module.reset()
    assert channel.mode is Mode.OUTPUT_OFF
    assert module.errors() == []


@pytest.mark.parametrize("number", [0, 1])
def test_filters(module, number):
    channel = module.channel(number)
    channel.lpf_beta = 2
    assert (channel.lpf_beta, channel.lpf_alpha) == (2, 4)
    assert narrow(channel.lpf_frequency) == narrow(100000 / (2 * math.pi))
    assert channel.lpf_damping == 1.0
    channel.flt_beta = 2
    assert (channel.flt_beta, channel.flt_alpha) == (2, 4)
    assert narrow(channel.flt_frequency) == narrow(2000 / (2 * math.pi))
    assert channel.flt_damping == 1.0
    channel.hpf_tau = 1
    assert channel.hpf_tau == 1
    assert narrow(channel.hpf_frequency) == narrow(100000 / (2 * math.pi) / 2)


def test_module_settings_and_readings(module):
    module.offset_range = 5
    assert module.offset_range == 5
    module.slot = 9
    assert module.slot == 9 and module.present is False and module.self_test() is False
    module.slot = 0
    five, three = module.supplies
    assert abs(five - 5) < 0.1 and abs(three - 3.3) < 0.1
    assert abs(module.temperature - 300) < 2
    assert abs(module.temperature_celsius - 26.85) < 2
    assert module.clocks == Clocks(48e6, 24e6, 12e6, 96e3, 100e3)
    assert 0 < module.uptime <= module.uptime


@pytest.mark.parametrize("name, value", [
    ("amplification", 256), ("amplification", -1), ("offset", 10.5), ("amplitude", 5),
    ("amplitude", float("nan")), ("polarity", 2), ("mode", 3), ("lpf_beta", 25),
    ("flt_beta", 1), ("hpf_tau", 0),
])
def test_limits_are_checked_before_sending(module, server, name, value):
    calls = len(server.trace())
    with pytest.raises(ValueError):
        setattr(module.x, name, value)
    assert server.trace()[calls:] == []
    assert module.errors() == []


def test_the_servers_errors_raise(module):
    module.write("FOO")
    module.write("CHAN7:GAIN?")
    errors = module.errors()
    assert [(error.code, error.message) for error in errors] == [
        (-113, "Undefined header"), (-114, "Header suffix out of range")]
    module.write("FOO")
    with pytest.raises(ScpiError) as raised:
        module.check_errors()
    assert raised.value.code == -113
    assert module.check_errors() == []
    # A value out of range, written past the instrument's own check.
    module.write("SYSTem:SLOT 256")
    with pytest.raises(orvex.OrvexError) as raised:
        module.check_errors()
    assert raised.value.code == -222


def test_a_setting_the_server_refuses_raises(module):
    module.slot = 9  # no module there: the next setting fails
    with pytest.raises(ScpiError) as raised:
        module.x.offset = 1
    assert raised.value.code == -240
    assert module.errors() == []


def test_scpi_error_is_a_package_error_and_pickles():
    error = ScpiError(-222, "Data out of range")
    assert orvex.ScpiError is ScpiError and isinstance(error, orvex.OrvexError)
    again = pickle.loads(pickle.dumps(error))
    assert (type(again), again.code, again.message, str(again)) == (
        ScpiError, -222, "Data out of range", "-222, Data out of range")


# The server keeps no order between connections: a command sent without a
# reply is known done on another connection once a query after it returns.


def test_reset_clear_and_shutdown(module, connect):
    other = connect()
    module.x.mode = Mode.AMPLITUDE_CONTROL
    module.write("FOO")
    module.clear()
    assert module.errors() == []
    module.reset()
    assert module.errors() == []
    assert other.query("CHANnel1:MODE?") == "OFF"
    module.y.mode = Mode.MAXIMUM_DAMPING
    module.shutdown()
    assert module.isShutdown is True
    assert other.query("CHANnel2:MODE?") == "OFF"


def test_with_shuts_the_outputs_off(server, connect):
    other = connect()
    with _open(server) as module:
        module.x.mode = Mode.AMPLITUDE_CONTROL
        assert other.query("CHANnel1:MODE?") == "CONT"
    module.adapter.connection.close()
    assert module.isShutdown is True
    assert other.query("CHANnel1:MODE?") == "OFF"


def test_a_failed_shutdown_raises(module):
    module.slot = 9  # no module there: the reset fails
    with pytest.raises(ScpiError) as raised:
        module.shutdown()
    assert raised.value.code == -240 and module.isShutdown is False


def test_fixed_readings(start_server):
    # 5.012 V, no 3.3 V reading, 298.15 K and the clocks.
    server = start_server({"TARVISH_REPLY": "06=9413,07=0080,08=7774,09=0024F400,0A=01000001,"
                                            "0B=00127A00,0C=00770100,0D=A0860100"}, trace=False)
    module = _open(server)
    try:
        assert module.supplies == (5.012, None)
        # In kelvin as orvex.Module gives the library's 298.15 K; in the
        # server's degrees Celsius.
        assert module.temperature == 298.15
        assert abs(module.temperature_celsius - 25.0) < 1e-4
        assert module.clocks == Clocks(16000000, 16777216, 8000000, 96000, 100000)
    finally:
        module.adapter.connection.close()


def test_no_reading_is_none(start_server):
    server = start_server({"TARVISH_REPLY": "06=0080,08=FFFF"}, trace=False)
    module = _open(server)
    try:
        five, three = module.supplies
        assert five is None and abs(three - 3.3) < 0.1
        assert module.temperature is None and module.temperature_celsius is None
    finally:
        module.adapter.connection.close()
