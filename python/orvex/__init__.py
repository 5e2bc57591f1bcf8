"""Python interface to the Orvex two-channel signal module.

A bench script::

    import orvex

    module = orvex.open()
    module.x.mode = orvex.Mode.AMPLITUDE_CONTROL
    module.x.amplitude = 2.5           # V
    print(module.x.measured_amplitude) # V

The package calls the device library (``libOrvex.so.1``, ``Orvex.dll``;
found as described in ``orvex._search``) and through it the adapter library.
Quantities are in volts, kelvin, hertz and seconds; a reading is the
library's 32-bit value, given as the shortest decimal that stands for it
(1.234 rather than 1.2339999675750732). A failed transaction raises
``AdapterError``; a value outside the console's limits raises ``ValueError``
before anything is sent. ``orvex.settings`` keeps a module's settings in a
file and puts them back.
"""

from __future__ import annotations

from typing import Tuple

from . import channel, conversions, errors, module, settings, values
from ._library import load as _load
from ._version import __version__
from .channel import *  # noqa: F401,F403
from .conversions import *  # noqa: F401,F403
from .errors import *  # noqa: F401,F403
from .module import *  # noqa: F401,F403
from .module import open
from .settings import *  # noqa: F401,F403
from .values import *  # noqa: F401,F403

# What a star import brings in: each module's own list, and the functions
# below. No name in it hides a builtin (orvex.open() is left out for that).
__all__ = ["__version__", "adapter_version", "library_path", "version"]
__all__ += channel.__all__
__all__ += conversions.__all__
__all__ += errors.__all__
__all__ += module.__all__
__all__ += settings.__all__
__all__ += values.__all__


def version() -> Tuple[int, int]:
    """The device library's ``(major, minor)`` version."""
    word = _load().version()
    return word >> 8, word & 0xFF


def adapter_version() -> Tuple[int, int]:
    """The adapter library's ``(major, minor)`` version."""
    word = _load().adapter_version()
    return word >> 8, word & 0xFF


def library_path() -> str:
    """The file the device library was loaded from."""
    return _load().path
