"""The package's PyMeasure instrument (orvex.instrument) over the server."""

from __future__ import annotations

import math
import pickle

import pytest

import orvex
from orvex.instrument import Orvex, ScpiError
from orvex.values import Clocks, Mode
from support import narrow

pytestmark = pytest.mark.usefixtures("restore")


@pytest.fixture
def module(server):
    from conftest import TIMEOUT_MS

    instrument = Orvex(server.resource_name, timeout=TIMEOUT_MS)
    yield instrument
    instrument.adapter.connection.close()


def test_identification(module):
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
    assert abs(module.temperature - 26.85) < 2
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
    assert [error.code for error in errors] == [-113, -114]
    module.write("FOO")
    with pytest.raises(ScpiError) as raised:
        module.check_errors()
    assert raised.value.code == -113
    assert module.errors() == []


def test_scpi_error_is_a_package_error_and_pickles():
    error = ScpiError(-222, "Data out of range")
    assert orvex.ScpiError is ScpiError and isinstance(error, orvex.OrvexError)
    again = pickle.loads(pickle.dumps(error))
    assert (type(again), again.code, again.message, str(again)) == (
        ScpiError, -222, "Data out of range", "-222, Data out of range")


def test_no_reading_is_none(start_server):
    from conftest import TIMEOUT_MS

    server = start_server({"TARVISH_REPLY": "06=0080,08=FFFF"}, trace=False)
    module = Orvex(server.resource_name, timeout=TIMEOUT_MS)
    try:
        five, three = module.supplies
        assert five is None and abs(three - 3.3) < 0.1
        assert module.temperature is None
    finally:
        module.adapter.connection.close()
