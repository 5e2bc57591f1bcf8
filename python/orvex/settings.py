"""Settings files: every setting of a module, in physical units, as JSON
(the format and its checks are in ``orvex._settings_schema``), and putting
them back in a safe order.

Saving reads every setting and writes the file whole, or not at all.
Loading checks the whole file first and then puts the settings into the
module in the slot selected now: both outputs off, the settings, the
operation modes last.

A value in the module matches the file when it is the value the module
holds for the file's: within half of the module's step (1/256 for the
amplification, 10/32768 V for the offset, 0.01 V for the offset range,
1 mV for the amplitude).
"""

from __future__ import annotations

import datetime
import json
import os
import sys
import tempfile
from pathlib import Path
from typing import Any, Dict, List, Mapping, NamedTuple, Optional, Union

from ._float32 import shortest
from ._settings_schema import (BY_KEY, CHANNEL_SETTINGS, CHANNELS, ENTRIES, FORMAT, FORMAT_VERSION,
                               MODULE_SETTINGS, Number, Setting, check, parse)
from .module import Module
from .values import Mode

__all__ = ["Difference", "diff_settings", "load_settings", "save_settings"]

Source = Union[str, "os.PathLike[str]", Mapping[str, Any]]


class Difference(NamedTuple):
    """A setting whose value in the file and in the module differ."""

    key: str
    file: Number
    module: Number

    def _text(self, value: Number) -> str:
        setting = BY_KEY[self.key].setting
        if setting.real:
            number = repr(shortest(float(value)))
            number = number[:-2] if number.endswith(".0") else number
            return f"{number} {setting.unit}" if setting.unit else number
        words = setting.words(int(value))
        return f"{value} ({words})" if words else str(value)

    def __str__(self) -> str:
        """``y.offset: file -1.25 V, module 0 V``"""
        return f"{self.key}: file {self._text(self.file)}, module {self._text(self.module)}"

    def change(self) -> str:
        """What loading the file does: ``y.offset: 0 V -> -1.25 V``"""
        return f"{self.key}: {self._text(self.module)} -> {self._text(self.file)}"


def _matches(setting: Setting, wanted: Number, held: Number) -> bool:
    if not setting.real:
        return wanted == held
    # The module holds the nearest step, and its largest value for more.
    return abs(min(float(wanted), setting.top) - float(held)) <= setting.step * 0.51


def read(module: Module) -> Dict[str, Number]:
    """Every setting of the module, by key."""
    return {e.key: e.setting.read(e.owner(module)) for e in ENTRIES}


def compare(values: Mapping[str, Number], module: Module) -> List[Difference]:
    """The settings of values that the module does not hold, in file order."""
    held = read(module)
    return [
        Difference(key, values[key], held[key])
        for key, entry in BY_KEY.items()
        if not _matches(entry.setting, values[key], held[key])
    ]


def document(module: Module) -> Dict[str, Any]:
    """The settings file's content for the module, read now."""
    values = read(module)
    major, minor = module.firmware_version
    settings: Dict[str, Any] = {k: values[k] for k in MODULE_SETTINGS}
    for channel in CHANNELS:
        settings[channel] = {k: values[f"{channel}.{k}"] for k in CHANNEL_SETTINGS}
    return {
        "format": FORMAT,
        "format_version": FORMAT_VERSION,
        "saved_at": datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds"),
        "slot": module.slot,
        "module": {
            "product_id": module.product_id,
            "product_number": module.product_number,
            "firmware_version": f"{major}-{minor:02d}",
            "firmware_date": module.firmware_date,
        },
        "settings": settings,
    }


def read_source(source: Source) -> Dict[str, Number]:
    """The checked settings of a file (``-``: standard input) or of a
    file's content given as a mapping."""
    if isinstance(source, Mapping):
        return check(dict(source))
    if str(source) == "-":
        return parse(sys.stdin.read(), "standard input")
    path = Path(source)
    return parse(path.read_text(encoding="utf-8"), str(path))


def _write_atomically(path: Path, text: str) -> None:
    """Writes the file whole or not at all: a failure leaves any earlier
    file as it was."""
    handle, temporary = tempfile.mkstemp(prefix=f".{path.name}.", dir=path.parent or ".")
    try:
        with os.fdopen(handle, "w", encoding="utf-8") as file:
            file.write(text)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def to_text(content: Mapping[str, Any]) -> str:
    """A settings file's content as the text ``save`` writes."""
    return json.dumps(content, indent=2, ensure_ascii=False) + "\n"


def save_settings(module: Module, file: Optional[Union[str, "os.PathLike[str]"]] = None
                  ) -> Dict[str, Any]:
    """Reads every setting of the module and returns the settings file's
    content; with a file, also writes it there (whole, or not at all).

    Raises:
        orvex.AdapterError: a reading failed; no file is written.
        OSError: the file cannot be written.
    """
    content = document(module)
    if file is not None:
        _write_atomically(Path(file), to_text(content))
    return content


def diff_settings(module: Module, source: Source) -> List[Difference]:
    """The settings of a file (a path, or its content as a mapping) that
    differ from the module's, in file order.

    Raises:
        orvex.SettingsError: the file is not a valid settings file.
        orvex.AdapterError: a reading failed.
        OSError: the file cannot be read.
    """
    return compare(read_source(source), module)


def apply(module: Module, values: Mapping[str, Number]) -> List[Difference]:
    """Puts checked settings into the module in a safe order: both outputs
    off first, then the offset range and each channel's settings, the
    operation modes last; then reads every setting back and returns the
    ones that differ."""
    for channel in module.channels:
        channel.mode = Mode.OUTPUT_OFF
    modes = [entry for entry in ENTRIES if entry.key.endswith(".mode")]
    for entry in [e for e in ENTRIES if e not in modes] + modes:
        entry.setting.write(entry.owner(module), values[entry.key])
    return compare(values, module)


def load_settings(module: Module, source: Source, dry_run: bool = False) -> List[Difference]:
    """Checks a whole settings file (a path, or its content as a mapping)
    and puts it into the module; nothing is sent when the check fails.

    Returns the settings that differ after reading them back (none when the
    module now matches the file); with ``dry_run``, sends nothing and
    returns what loading would change.

    Raises:
        orvex.SettingsError: the file is not a valid settings file.
        orvex.AdapterError: a transaction failed; the settings before it
            were sent, the operation modes are sent last.
        OSError: the file cannot be read.
    """
    values = read_source(source)
    if dry_run:
        return compare(values, module)
    return apply(module, values)
