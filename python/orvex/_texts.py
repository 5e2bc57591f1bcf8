"""The one way the package turns the texts of the module and of the adapter
library into str: UTF-8, with any byte that is not UTF-8 kept visible as
``\\xNN`` rather than dropped or failing."""

from __future__ import annotations

from typing import Optional


def decode(raw: Optional[bytes]) -> str:
    """The text of a C string; empty for a null pointer."""
    return raw.decode("utf-8", "backslashreplace") if raw else ""
