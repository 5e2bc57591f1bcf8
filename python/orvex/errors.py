"""The exceptions of the package.

Every one is an ``OrvexError``. ``AdapterError`` and ``LibraryError`` are
``OSError`` subclasses as well, as the errors of other hardware bindings
are, so that ``except OSError`` sees a failed transfer or a library that
cannot be loaded; their ``errno`` is None (the adapter's statuses are not
the system's error numbers). Every field
survives pickling, say on the way back from a worker process.
"""

from __future__ import annotations

from typing import Any, Optional, Sequence, Tuple

__all__ = ["AdapterError", "LibraryError", "OrvexError", "ScpiError", "SettingsError"]


class OrvexError(Exception):
    """The base of every error this package raises on its own."""


class LibraryError(OrvexError, OSError):
    """The device library or the adapter library cannot be used.

    Raised when no device library can be loaded, when a loaded library has a
    major version other than 1 or lacks a function, when it was built for
    another bitness than the running Python, or when the calling convention
    of a 32-bit Windows DLL is not known. ``tried`` lists every file (or
    name handed to the system loader) that was tried, in order.
    """

    def __init__(self, message: str, tried: Sequence[str] = ()) -> None:
        OSError.__init__(self, message)
        self.message = message
        self.tried: Tuple[str, ...] = tuple(tried)

    def __str__(self) -> str:
        return self.message

    def __reduce__(self) -> Tuple[Any, ...]:
        return type(self), (self.message, self.tried), self.__dict__


class AdapterError(OrvexError, OSError):
    """A transaction with the module failed.

    Attributes:
        status: the adapter's non-zero status, unchanged.
        function: the name of the library function that failed, for example
            ``"Orvex_GetAmplification"`` or ``"Tarvish_SetSlot"``.
        message: the adapter's error text, fetched right after the failure
            (also ``strerror``).
        io_message: the adapter's input/output error text, fetched with it.
        flush_error: after the failure the adapter's buffers are flushed, so
            that the next transaction starts clean; when that flush failed
            too, its own error, else ``None``.
    """

    def __init__(
        self,
        status: int,
        function: str,
        message: str,
        io_message: str,
        flush_error: Optional["AdapterError"] = None,
    ) -> None:
        OSError.__init__(self, message)
        self.args = (status, function, message, io_message)
        self.strerror = message
        self.status = status
        self.function = function
        self.message = message
        self.io_message = io_message
        self.flush_error = flush_error

    def __str__(self) -> str:
        text = (
            f"{self.function} failed with status {self.status}: {self.message}"
            f" (I/O error: {self.io_message})"
        )
        if self.flush_error is not None:
            text += f"; flushing the adapter's buffers then failed too: {self.flush_error}"
        return text

    def __reduce__(self) -> Tuple[Any, ...]:
        arguments = (self.status, self.function, self.message, self.io_message, self.flush_error)
        return type(self), arguments, self.__dict__


class SettingsError(OrvexError, ValueError):
    """A settings file cannot be used: it is not JSON, or some of its
    entries are unknown, of the wrong type or outside the console's limits.

    ``problems`` holds one line per problem, each naming the entry
    (``y.offset: must be from -10 V to 10 V, not 12``); nothing was sent to
    the module.
    """

    def __init__(self, source: str, problems: Sequence[str]) -> None:
        super().__init__(source, tuple(problems))
        self.source = source
        self.problems: Tuple[str, ...] = tuple(problems)

    def __str__(self) -> str:
        return f"{self.source}: " + "; ".join(self.problems)


class ScpiError(OrvexError):
    """An entry of ``Orvex-Server``'s error queue, raised by the PyMeasure
    instrument ``orvex.instrument.Orvex``: ``code`` is the SCPI error
    number, ``message`` its text, for example ``-222`` and ``"Data out of
    range"``."""

    def __init__(self, code: int, message: str) -> None:
        super().__init__(f"{code}, {message}")
        self.code = code
        self.message = message

    def __reduce__(self) -> Tuple[Any, ...]:
        return type(self), (self.code, self.message), self.__dict__
