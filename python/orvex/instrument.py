"""The module as a PyMeasure instrument, driven through ``Orvex-Server``.

This is the one part of the package that needs PyMeasure (and through it
pyvisa); nothing else imports it. It talks SCPI over the network and never
loads the device library, so it runs on any PC that reaches the server::

    from orvex.instrument import Orvex

    module = Orvex("TCPIP0::lab-pc::5025::SOCKET")
    module.x.mode = orvex.Mode.AMPLITUDE_CONTROL
    module.x.amplitude = 2.5            # V
    print(module.x.measured_amplitude)  # V

Settings are checked against the console's limits before anything is sent
(``ValueError``), as in the rest of the package; every setting is followed
by a look at the server's error queue, and an error there raises
``ScpiError``. Readings the module does not have come back as ``None``.
"""

from __future__ import annotations

from typing import Any, Callable, List, NamedTuple, Optional, Tuple

from pymeasure.instruments import Instrument

from . import limits
from ._float32 import shortest
from .values import Clocks, Mode

# SCPI's not-a-number, the server's "no reading".
NO_READING = 9.91e37

_MODES = {Mode.OUTPUT_OFF: "OFF", Mode.MAXIMUM_DAMPING: "DAMP", Mode.AMPLITUDE_CONTROL: "CONT"}
_POLARITIES = {0: "POS", 1: "NEG"}


class ScpiError(Exception):
    """An entry of the server's error queue, for example ``-222, "Data out of
    range"``."""

    def __init__(self, code: int, message: str) -> None:
        super().__init__(f"{code}, {message}")
        self.code = code
        self.message = message


class Identification(NamedTuple):
    """The four fields of ``*IDN?``."""

    maker: str
    model: str
    serial: str
    firmware: str


def _real(limit: limits.Limit) -> Callable[[Any, Any], str]:
    """A PyMeasure validator: the value as the shortest decimal of the
    32-bit float that is sent, when it lies within the limit."""

    def validate(value: Any, _values: Any) -> str:
        return repr(shortest(limits.real(limit, value)))

    return validate


def _integer(limit: limits.Limit) -> Callable[[Any, Any], int]:
    def validate(value: Any, _values: Any) -> int:
        return limits.integer(limit, value)

    return validate


def _member(name: str) -> Callable[[Any, Any], Any]:
    def validate(value: Any, values: Any) -> Any:
        if value not in values:
            raise ValueError(f"{name} must be one of {sorted(values)}, not {value!r}")
        return value

    return validate


def _reading(value: Any) -> Optional[float]:
    """A real reply, ``None`` for the server's "no reading"."""
    number = float(value)
    return None if number == NO_READING else number


def _readings(values: Any) -> Tuple[Optional[float], ...]:
    return tuple(_reading(value) for value in values)


def _text(value: Any) -> str:
    """A quoted text reply without its quotes (a doubled quote inside is one)."""
    text = str(value)
    if len(text) >= 2 and text[0] == text[-1] == '"':
        text = text[1:-1].replace('""', '"')
    return text


def _whole(value: Any) -> str:
    """A reply that PyMeasure must not split at its commas."""
    return ",".join(str(part) for part in value) if isinstance(value, list) else str(value)


class OrvexChannel:
    """One channel of the module: ``CHANnel1`` (X) or ``CHANnel2`` (Y).

    Its properties are PyMeasure controls; they send through the instrument
    with the channel's header in front.
    """

    def __init__(self, instrument: "Orvex", number: int) -> None:
        self.instrument = instrument
        self.number = number

    def __repr__(self) -> str:
        return f"<Orvex channel {'XY'[self.number - 1]}>"

    # What PyMeasure's controls call.
    def values(self, command: str, **kwargs: Any) -> List[Any]:
        result: List[Any] = self.instrument.values(f"CHANnel{self.number}:{command}", **kwargs)
        return result

    def write(self, command: str) -> None:
        self.instrument.write(f"CHANnel{self.number}:{command}")

    def check_errors(self) -> None:
        self.instrument.check_errors()

    amplification = Instrument.control(
        "GAIN?", "GAIN %s", """Amplification, a plain factor from 0 to below 256.""",
        validator=_real(limits.AMPLIFICATION), check_set_errors=True)
    polarity = Instrument.control(
        "POLarity?", "POLarity %s", """Polarity: 0 positive, 1 negative.""",
        validator=_member("polarity"), values=_POLARITIES, map_values=True,
        check_set_errors=True)
    offset = Instrument.control(
        "OFFSet?", "OFFSet %s", """Offset in V, from -10 V to 10 V.""",
        validator=_real(limits.OFFSET), check_set_errors=True)
    amplitude = Instrument.control(
        "AMPLitude?", "AMPLitude %s", """Desired amplitude in V, from 0 V to below 5 V.""",
        validator=_real(limits.AMPLITUDE), check_set_errors=True)
    measured_amplitude = Instrument.measurement(
        "AMPLitude:MEASured?", """Measured amplitude in V.""")
    mode = Instrument.control(
        "MODE?", "MODE %s", """Operation mode, an ``orvex.Mode``.""",
        validator=_member("mode"), values=_MODES, map_values=True, check_set_errors=True)
    lpf_beta = Instrument.control(
        "LPF:BETA?", "LPF:BETA %d", """LPF Beta, 2 to 24; the module derives Alpha.""",
        validator=_integer(limits.LPF_BETA), cast=int, check_set_errors=True)
    lpf_alpha = Instrument.measurement("LPF:ALPHa?", """LPF Alpha.""", cast=int)
    lpf_frequency = Instrument.measurement("LPF:FREQuency?", """LPF corner frequency in Hz.""")
    lpf_damping = Instrument.measurement("LPF:DAMPing?", """LPF damping.""")
    flt_beta = Instrument.control(
        "FLT:BETA?", "FLT:BETA %d", """Amplitude filter (FLT) Beta, 2 to 24.""",
        validator=_integer(limits.FLT_BETA), cast=int, check_set_errors=True)
    flt_alpha = Instrument.measurement("FLT:ALPHa?", """FLT Alpha.""", cast=int)
    flt_frequency = Instrument.measurement("FLT:FREQuency?", """FLT corner frequency in Hz.""")
    flt_damping = Instrument.measurement("FLT:DAMPing?", """FLT damping.""")
    hpf_tau = Instrument.control(
        "HPF:TAU?", "HPF:TAU %d", """HPF Tau, 1 to 20.""",
        validator=_integer(limits.HPF_TAU), cast=int, check_set_errors=True)
    hpf_frequency = Instrument.measurement("HPF:FREQuency?", """HPF corner frequency in Hz.""")


class Orvex(Instrument):  # type: ignore[misc]  # PyMeasure has no type information
    """The module behind an ``Orvex-Server``.

    Args:
        adapter: a VISA resource name such as
            ``"TCPIP0::127.0.0.1::5025::SOCKET"``, or a PyMeasure adapter.
        name: the instrument's name in PyMeasure's logs.
        kwargs: passed to PyMeasure's VISA adapter. Lines end with LF both
            ways, and a resource name is opened with pyvisa's pure-Python
            backend (``visa_library="@py"``) unless told otherwise.
    """

    def __init__(self, adapter: Any, name: str = "Orvex", **kwargs: Any) -> None:
        if isinstance(adapter, str):
            kwargs.setdefault("visa_library", "@py")
        kwargs.setdefault("read_termination", "\n")
        kwargs.setdefault("write_termination", "\n")
        super().__init__(adapter, name, includeSCPI=True, **kwargs)
        self.x = OrvexChannel(self, 1)
        self.y = OrvexChannel(self, 2)

    def channel(self, number: int) -> OrvexChannel:
        """Channel 0 (X) or 1 (Y), numbered as in the rest of the package."""
        return (self.x, self.y)[limits.integer(limits.CHANNEL, number)]

    @property
    def identification(self) -> Identification:
        """``*IDN?`` in its four fields."""
        maker, model, serial, firmware = self.ask("*IDN?").strip().split(",", 3)
        return Identification(maker, model, serial, firmware)

    def errors(self) -> List[ScpiError]:
        """Empties the connection's error queue, oldest entry first."""
        found: List[ScpiError] = []
        while True:
            code, _, text = self.ask("SYSTem:ERRor?").strip().partition(",")
            if int(code) == 0:
                return found
            found.append(ScpiError(int(code), _text(text)))

    def check_errors(self) -> None:
        """Raises the oldest entry of the error queue, after emptying it."""
        found = self.errors()
        if found:
            raise found[0]

    def self_test(self) -> bool:
        """``*TST?``: whether the module passes the presence test."""
        return int(self.ask("*TST?")) == 0

    slot = Instrument.control(
        "SYSTem:SLOT?", "SYSTem:SLOT %d", """The ZPB slot the adapter addresses, 0 to 255.""",
        validator=_integer(limits.SLOT), cast=int, check_set_errors=True)
    present = Instrument.measurement(
        "SYSTem:MODule:PRESent?", """Whether a module answers in the slot.""", cast=bool)
    product_id = Instrument.measurement(
        "SYSTem:MODule:IDENtity?", """The module's whole product identification.""",
        cast=str, get_process=lambda value: _text(_whole(value)))
    scpi_version = Instrument.measurement("SYSTem:VERSion?", """The SCPI version, 1999.0.""")
    offset_range = Instrument.control(
        "OFFSet:RANGe?", "OFFSet:RANGe %s", """Offset range in V, above 0 V to 10 V.""",
        validator=_real(limits.OFFSET_RANGE), check_set_errors=True)
    supplies = Instrument.measurement(
        "MEASure:SUPPly?", """The 5 V and 3 V supplies in V, each ``None`` without a reading.""",
        get_process=_readings)
    temperature = Instrument.measurement(
        "MEASure:TEMPerature?", """Temperature in degrees Celsius, ``None`` without a reading.""",
        get_process=_reading)
    clocks = Instrument.measurement(
        "MEASure:CLOCk?", """The five clock frequencies in Hz, an ``orvex.Clocks``.""",
        get_process=lambda values: Clocks(*values))
    uptime = Instrument.measurement("MEASure:UPTime?", """The module's uptime in s.""")

    def shutdown(self) -> None:
        """The safe state (both outputs off), then PyMeasure's shutdown."""
        self.reset()
        super().shutdown()


__all__ = ["Identification", "Orvex", "OrvexChannel", "ScpiError", "NO_READING"]
