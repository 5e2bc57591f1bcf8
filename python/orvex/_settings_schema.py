"""What a settings file holds, and its checks.

A file holds the format and its version, when and from which slot and
module it was saved, and the settings::

    {
      "format": "orvex-settings",
      "format_version": 1,
      "saved_at": "2026-12-12T19:20:00+00:00",
      "slot": 0,
      "module": {"product_id": "...", "product_number": 4711,
                 "firmware_version": "1-05", "firmware_date": "Nov 27 2026"},
      "settings": {
        "offset_range": 10,
        "x": {"amplification": 1, "polarity": 0, "offset": 0, "amplitude": 1,
              "mode": 0, "lpf_beta": 10, "flt_beta": 10, "hpf_tau": 5},
        "y": {...}
      }
    }

Offsets, the offset range and the desired amplitude are in volts, the
amplification a plain factor; polarity, mode, the Betas and Tau are whole
numbers as the console takes them. The identification, slot and date are
there for the reader.

Each setting is a row of the tables below: its limit, unit, the module's
step, and how it is read and written on the module or a channel. A file is
checked as a whole, and every problem is reported, before anything is sent.
"""

from __future__ import annotations

import json
import math
from typing import Any, Callable, Dict, List, Mapping, NamedTuple, Optional, Tuple, Union

from . import limits
from .errors import SettingsError
from .module import Module
from .values import Mode

FORMAT = "orvex-settings"
FORMAT_VERSION = 1

Number = Union[int, float]


class Setting(NamedTuple):
    """One kind of setting: its limit, whether it is a real number, its
    unit, the module's step and largest value (for real numbers), the words
    for its whole values, and how it is read and written on its owner (the
    module or a channel)."""

    limit: limits.Limit
    real: bool
    unit: str
    step: float
    top: float
    words: Callable[[int], str]
    read: Callable[[Any], Number]
    write: Callable[[Any, Number], object]


def _no_words(value: int) -> str:
    return ""


def _polarity_words(value: int) -> str:
    return "negative" if value else "positive"


def _mode_words(value: int) -> str:
    return Mode(value).describe() if value in Mode.__members__.values() else "invalid mode"


def _real(limit: limits.Limit, unit: str, step: float, top: float, name: str) -> Setting:
    return Setting(limit, True, unit, step, top, _no_words,
                   lambda owner: float(getattr(owner, name)),
                   lambda owner, value: setattr(owner, name, value))


def _whole(limit: limits.Limit, words: Callable[[int], str], read: Callable[[Any], int],
           write: Callable[[Any, int], object]) -> Setting:
    return Setting(limit, False, "", 0.0, math.inf, words, read,
                   lambda owner, value: write(owner, int(value)))


# The settings of one channel, in the order they are written; the mode is
# written last of all.
CHANNEL_SETTINGS: Dict[str, Setting] = {
    "amplification": _real(limits.AMPLIFICATION, "", 1 / 256, 65535 / 256, "amplification"),
    "polarity": _whole(limits.POLARITY, _polarity_words, lambda c: int(c.polarity),
                       lambda c, v: setattr(c, "polarity", v)),
    "offset": _real(limits.OFFSET, "V", 10 / 32768, 32767 * 10 / 32768, "offset"),
    "amplitude": _real(limits.AMPLITUDE, "V", 0.001, 65.535, "amplitude"),
    "mode": _whole(limits.MODE, _mode_words, lambda c: int(c.mode),
                   lambda c, v: setattr(c, "mode", v)),
    "lpf_beta": _whole(limits.LPF_BETA, _no_words, lambda c: int(c.lpf.beta),
                       lambda c, v: c.set_lpf_beta(v)),
    "flt_beta": _whole(limits.FLT_BETA, _no_words, lambda c: int(c.flt.beta),
                       lambda c, v: c.set_flt_beta(v)),
    "hpf_tau": _whole(limits.HPF_TAU, _no_words, lambda c: int(c.hpf.tau),
                      lambda c, v: c.set_hpf_tau(v)),
}
MODULE_SETTINGS: Dict[str, Setting] = {
    "offset_range": _real(limits.OFFSET_RANGE, "V", 0.01, 655.35, "offset_range"),
}
CHANNELS = ("x", "y")

# The entries besides the settings: their types, for the check.
METADATA: Dict[str, Any] = {
    "format": str,
    "format_version": int,
    "saved_at": str,
    "slot": int,
    "module": {"product_id": str, "product_number": int, "firmware_version": str,
               "firmware_date": str},
}
REQUIRED = ("format", "format_version", "settings")


class Entry(NamedTuple):
    """A setting at its place: ``x.offset`` on channel X."""

    key: str
    setting: Setting
    owner: Callable[[Module], Any]


def _channel(index: int) -> Callable[[Module], Any]:
    return lambda module: module.channels[index]


def _entries() -> List[Entry]:
    entries = [Entry(k, s, lambda m: m) for k, s in MODULE_SETTINGS.items()]
    for index, channel in enumerate(CHANNELS):
        for name, setting in CHANNEL_SETTINGS.items():
            entries.append(Entry(f"{channel}.{name}", setting, _channel(index)))
    return entries


ENTRIES = _entries()
BY_KEY = {entry.key: entry for entry in ENTRIES}


def _type_name(value: Any) -> str:
    return {dict: "an object", list: "a list", str: "a text", bool: "true or false",
            type(None): "null"}.get(type(value), "a number")


def _check_value(key: str, setting: Setting, value: Any, problems: List[str]) -> Optional[Number]:
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        kind = "a number" if setting.real else "a whole number"
        problems.append(f"{key}: must be {kind}, not {_type_name(value)}")
        return None
    if not setting.real and not isinstance(value, int):
        problems.append(f"{key}: must be a whole number, not {value!r}")
        return None
    try:
        if setting.real:
            limits.real(setting.limit, value)
        else:
            limits.integer(setting.limit, int(value))
    except ValueError:
        problems.append(f"{key}: must be {setting.limit.describe()}, not {value!r}")
        return None
    return float(value) if setting.real else int(value)


def _check_metadata(key: str, expected: Any, value: Any, problems: List[str]) -> None:
    if isinstance(expected, dict):
        if not isinstance(value, dict):
            problems.append(f"{key}: must be an object, not {_type_name(value)}")
            return
        for name, item in value.items():
            if name not in expected:
                problems.append(f"{key}.{name}: unknown entry")
            else:
                _check_metadata(f"{key}.{name}", expected[name], item, problems)
    elif isinstance(value, bool) or not isinstance(value, expected):
        kind = "a text" if expected is str else "a whole number"
        problems.append(f"{key}: must be {kind}, not {_type_name(value)}")


def check(content: Any, source: str = "settings") -> Dict[str, Number]:
    """The settings of a file's content, checked as a whole: every entry
    known, of its type and within the console's limits, and every setting
    present.

    Raises:
        SettingsError: with one line per problem, each naming its entry.
    """
    problems: List[str] = []
    if not isinstance(content, dict):
        raise SettingsError(source, [f"must be a JSON object, not {_type_name(content)}"])
    for name in REQUIRED:
        if name not in content:
            problems.append(f"{name}: missing")
    for name, value in content.items():
        if name == "settings":
            continue
        if name not in METADATA:
            problems.append(f"{name}: unknown entry")
        else:
            _check_metadata(name, METADATA[name], value, problems)
    if content.get("format", FORMAT) != FORMAT:
        problems.append(f"format: must be {FORMAT!r}, not {content['format']!r}")
    version = content.get("format_version", FORMAT_VERSION)
    if isinstance(version, int) and not isinstance(version, bool) and version != FORMAT_VERSION:
        problems.append(f"format_version: this package reads version {FORMAT_VERSION}, "
                        f"not {version}")
    values: Dict[str, Number] = {}
    settings = content.get("settings")
    if isinstance(settings, dict):
        _check_group("", settings, problems, values)
    elif "settings" in content:
        problems.append(f"settings: must be an object, not {_type_name(settings)}")
    if problems:
        raise SettingsError(source, problems)
    return values


def _check_group(prefix: str, group: Mapping[str, Any], problems: List[str],
                 values: Dict[str, Number]) -> None:
    known: Dict[str, Any] = dict(MODULE_SETTINGS) if not prefix else dict(CHANNEL_SETTINGS)
    if not prefix:
        known.update({channel: None for channel in CHANNELS})
    for name in known:
        if name not in group:
            problems.append(f"{prefix}{name}: missing")
    for name, value in group.items():
        key = f"{prefix}{name}"
        if name not in known:
            problems.append(f"{key}: unknown entry")
        elif known[name] is None:
            if isinstance(value, dict):
                _check_group(f"{key}.", value, problems, values)
            else:
                problems.append(f"{key}: must be an object, not {_type_name(value)}")
        else:
            checked = _check_value(key, known[name], value, problems)
            if checked is not None:
                values[key] = checked


def _no_duplicates(pairs: List[Tuple[str, Any]]) -> Dict[str, Any]:
    names = [name for name, _ in pairs]
    twice = sorted({name for name in names if names.count(name) > 1})
    if twice:
        raise ValueError(f"entries given twice: {', '.join(twice)}")
    return dict(pairs)


def parse(text: str, source: str = "settings") -> Dict[str, Number]:
    """The checked settings of a settings file's text.

    Raises:
        SettingsError: the text is not JSON, or the check fails.
    """
    try:
        content = json.loads(text, object_pairs_hook=_no_duplicates)
    except ValueError as error:  # json.JSONDecodeError is a ValueError
        raise SettingsError(source, [f"not a settings file: {error}"]) from None
    return check(content, source)
