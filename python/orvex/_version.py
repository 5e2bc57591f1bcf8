"""The package's version: the one place it is written (the packaging reads
it from here)."""

__version__ = "1.0.0"
