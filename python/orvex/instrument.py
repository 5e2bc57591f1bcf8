"""The module as a PyMeasure instrument, driven through ``Orvex-Server``.

This is the one part of the package that needs PyMeasure (and through it
pyvisa); nothing else imports it. It talks SCPI over the network and never
loads the device library, so it runs on any PC that reaches the server::

    import orvex
    from orvex.instrument import Orvex

    module = Orvex("TCPIP0::lab-pc::5025::SOCKET")
    module.x.mode = orvex.Mode.AMPLITUDE_CONTROL
    module.x.amplitude = 2.5            # V
    print(module.x.measured_amplitude)  # V

Settings are checked against the console's limits before anything is sent
(``ValueError``), as in the rest of the package; every setting is followed
by a look at the server's error queue, and an error there raises
``orvex.ScpiError``. Readings the module does not have come back as
``None``. Quantities are in the package's units: a temperature is in kelvin
(``temperature``) unless its name says otherwise (``temperature_celsius``,
the server's own reading).

It runs on PyMeasure 0.9 (Debian 12) and on current PyMeasure: where
PyMeasure has ``SCPIMixin`` (0.14 and later), the SCPI base commands
(``id``, ``reset()``, ``clear()``) come from it; older versions give them to
an ``Instrument`` built with ``includeSCPI=True``.
"""

from __future__ import annotations

from types import TracebackType
from typing import TYPE_CHECKING, Any, Callable, Dict, List, NamedTuple, Optional, Tuple, Type

from pymeasure.instruments import Instrument

from . import limits
from ._float32 import narrow, shortest
from .errors import ScpiError
from .values import Clocks, Mode

if TYPE_CHECKING:
    from pymeasure.instruments.generic_types import SCPIMixin

    _SCPI_ARGUMENTS: Dict[str, Any] = {}
else:
    try:
        from pymeasure.instruments.generic_types import SCPIMixin

        _SCPI_ARGUMENTS = {}
    except ImportError:  # PyMeasure 0.13 and older: Instrument has the commands itself

        class SCPIMixin:
            """Nothing: the SCPI commands come with ``includeSCPI=True``."""

        _SCPI_ARGUMENTS = {"includeSCPI": True}

# SCPI's not-a-number, the server's "no reading".
NO_READING = 9.91e37

# The server reports the temperature in degrees Celsius; the package's
# temperatures are in kelvin.
ZERO_CELSIUS = 273.15

_MODES = {Mode.OUTPUT_OFF: "OFF", Mode.MAXIMUM_DAMPING: "DAMP", Mode.AMPLITUDE_CONTROL: "CONT"}
_POLARITIES = {0: "POS", 1: "NEG"}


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


def _reading_or_none(text: str) -> Optional[float]:
    """A real reply, ``None`` for the server's "no reading"."""
    number = float(text)
    return None if number == NO_READING else number


def _readings(reply: str) -> Tuple[Optional[float], ...]:
    """The comma-separated readings of one reply."""
    return tuple(_reading_or_none(part) for part in reply.strip().split(","))


def _text(value: Any) -> str:
    """A quoted text reply without its quotes (a doubled quote inside is one)."""
    text = str(value)
    if len(text) >= 2 and text[0] == text[-1] == '"':
        text = text[1:-1].replace('""', '"')
    return text


def _real_setting(header: str, limit: limits.Limit, docs: str) -> Any:
    """A real setting and its query, checked against the limit before it is sent."""
    return Instrument.control(f"{header}?", f"{header} %s", f"{docs}, {limit.describe()}.",
                              validator=_real(limit), check_set_errors=True)


def _integer_setting(header: str, limit: limits.Limit, docs: str) -> Any:
    return Instrument.control(f"{header}?", f"{header} %d", f"{docs}, {limit.describe()}.",
                              validator=_integer(limit), cast=int, check_set_errors=True)


def _choice_setting(header: str, choices: Dict[Any, str], docs: str) -> Any:
    """A setting of character data: the values are the keys of choices,
    sent and read as their short forms."""
    return Instrument.control(f"{header}?", f"{header} %s", docs, validator=_member(header),
                              values=choices, map_values=True, cast=str, check_set_errors=True)


def _reading(query: str, docs: str, **kwargs: Any) -> Any:
    return Instrument.measurement(query, docs, **kwargs)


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

    def check_errors(self) -> List[ScpiError]:
        return self.instrument.check_errors()

    def check_set_errors(self) -> List[ScpiError]:
        return self.instrument.check_set_errors()

    amplification = _real_setting("GAIN", limits.AMPLIFICATION, "Amplification, a plain factor")
    polarity = _choice_setting("POLarity", _POLARITIES, "Polarity: 0 positive, 1 negative.")
    offset = _real_setting("OFFSet", limits.OFFSET, "Offset in V")
    amplitude = _real_setting("AMPLitude", limits.AMPLITUDE, "Desired amplitude in V")
    measured_amplitude = _reading("AMPLitude:MEASured?", "Measured amplitude in V.")
    mode = _choice_setting("MODE", _MODES, "Operation mode, an ``orvex.Mode``.")
    lpf_beta = _integer_setting("LPF:BETA", limits.LPF_BETA, "LPF Beta (the module derives Alpha)")
    lpf_alpha = _reading("LPF:ALPHa?", "LPF Alpha.", cast=int)
    lpf_frequency = _reading("LPF:FREQuency?", "LPF corner frequency in Hz.")
    lpf_damping = _reading("LPF:DAMPing?", "LPF damping.")
    flt_beta = _integer_setting("FLT:BETA", limits.FLT_BETA, "Amplitude filter (FLT) Beta")
    flt_alpha = _reading("FLT:ALPHa?", "FLT Alpha.", cast=int)
    flt_frequency = _reading("FLT:FREQuency?", "FLT corner frequency in Hz.")
    flt_damping = _reading("FLT:DAMPing?", "FLT damping.")
    hpf_tau = _integer_setting("HPF:TAU", limits.HPF_TAU, "HPF Tau")
    hpf_frequency = _reading("HPF:FREQuency?", "HPF corner frequency in Hz.")


class Orvex(SCPIMixin, Instrument):
    """The module behind an ``Orvex-Server``.

    Args:
        adapter: a VISA resource name such as
            ``"TCPIP0::127.0.0.1::5025::SOCKET"``, or a PyMeasure adapter.
        name: the instrument's name in PyMeasure's logs.
        kwargs: passed to PyMeasure's VISA adapter. Lines end with LF both
            ways, and a resource name is opened with pyvisa's pure-Python
            backend (``visa_library="@py"``) unless told otherwise.

    ``with Orvex(...) as module:`` shuts the instrument down at the end of
    the block: both outputs off.
    """

    def __init__(self, adapter: Any, name: str = "Orvex", **kwargs: Any) -> None:
        if isinstance(adapter, str):
            kwargs.setdefault("visa_library", "@py")
        kwargs.setdefault("read_termination", "\n")
        kwargs.setdefault("write_termination", "\n")
        super().__init__(adapter, name, **_SCPI_ARGUMENTS, **kwargs)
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

    def check_errors(self) -> List[ScpiError]:
        """Raises the oldest entry of the error queue, after emptying it;
        returns the empty list when there was none (PyMeasure's settings
        expect a list)."""
        found = self.errors()
        if found:
            raise found[0]
        return found

    def check_set_errors(self) -> List[ScpiError]:
        """What newer PyMeasure versions call after a setting (0.9 calls
        ``check_errors``)."""
        return self.check_errors()

    def self_test(self) -> bool:
        """``*TST?``: whether the module passes the presence test."""
        return int(self.ask("*TST?")) == 0

    slot = _integer_setting("SYSTem:SLOT", limits.SLOT, "The ZPB slot the adapter addresses")
    present = _reading("SYSTem:MODule:PRESent?", "Whether a module answers in the slot.",
                       cast=bool)
    scpi_version = _reading("SYSTem:VERSion?", "The SCPI version, 1999.0.")
    offset_range = _real_setting("OFFSet:RANGe", limits.OFFSET_RANGE, "Offset range in V")
    uptime = _reading("MEASure:UPTime?", "The module's uptime in s.")

    # Readings of several values, or of a text with commas, are split here:
    # PyMeasure versions differ in what they hand a reply of several values.

    @property
    def product_id(self) -> str:
        """The module's whole product identification."""
        return _text(self.ask("SYSTem:MODule:IDENtity?").strip())

    @property
    def supplies(self) -> Tuple[Optional[float], Optional[float]]:
        """The 5 V and 3.3 V supplies in V, each ``None`` without a reading."""
        five, three = _readings(self.ask("MEASure:SUPPly?"))
        return five, three

    @property
    def temperature(self) -> Optional[float]:
        """The module's temperature in kelvin, ``None`` without a reading: the
        server's reading plus 273.15, as the 32-bit value the device library
        gives (from 146 K up the very value ``orvex.Module.temperature``
        gives; below, within one step of it)."""
        celsius = self.temperature_celsius
        return None if celsius is None else shortest(narrow(celsius + ZERO_CELSIUS))

    @property
    def temperature_celsius(self) -> Optional[float]:
        """The module's temperature in degrees Celsius, as the server reports
        it, ``None`` without a reading."""
        (celsius,) = _readings(self.ask("MEASure:TEMPerature?"))
        return celsius

    @property
    def clocks(self) -> Clocks:
        """The five clock frequencies in Hz, an ``orvex.Clocks``."""
        return Clocks(*(float(part) for part in self.ask("MEASure:CLOCk?").strip().split(",")))

    def shutdown(self) -> None:
        """The safe state (both outputs off), confirmed by the server's
        error queue, then PyMeasure's shutdown.

        Raises:
            orvex.ScpiError: the server could not reset the module (for
                example ``-240``, no module in the slot); the instrument is
                then not marked as shut down.
        """
        self.reset()
        self.check_errors()
        super().shutdown()

    # PyMeasure 0.9 has no context manager of its own.
    def __enter__(self) -> "Orvex":
        return self

    def __exit__(self, kind: Optional[Type[BaseException]], error: Optional[BaseException],
                 traceback: Optional[TracebackType]) -> None:
        self.shutdown()


__all__ = ["Identification", "Orvex", "OrvexChannel", "ScpiError", "NO_READING"]
