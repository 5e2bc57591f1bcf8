"""The package's limits and the console's cannot drift apart: every limit a
setter checks is tried on ``Orvex-Test`` itself at both of its ends and just
beyond them, and the console must accept (confirm, in debug mode) or refuse
(print its range message) exactly the values the package admits."""

import os
import re
import subprocess
from pathlib import Path

import pytest

from orvex import limits
from orvex._float32 import narrow
from support import clean_environment

# The limit, the console's key, and whether it asks for a channel first.
CONSOLE_COMMANDS = [
    (limits.AMPLIFICATION, "A", True),
    (limits.POLARITY, "S", True),
    (limits.OFFSET, "T", True),
    (limits.OFFSET_RANGE, "R", False),
    (limits.AMPLITUDE, "G", True),
    (limits.MODE, "E", True),
    (limits.LPF_BETA, "L", True),
    (limits.FLT_BETA, "F", True),
    (limits.HPF_TAU, "H", True),
]
REAL = {limits.AMPLIFICATION, limits.OFFSET, limits.OFFSET_RANGE, limits.AMPLITUDE}

# In debug mode every set either confirms ("... set: ...") or prints its
# range message.
OUTCOME = re.compile(r"Wrong value specified!|\bset: ")


@pytest.fixture(scope="module")
def console(library_file) -> Path:
    program = os.environ.get("ORVEX_TEST_CONSOLE") or str(library_file.parent.parent / "bin" / "Orvex-Test")
    assert Path(program).is_file(), f"Orvex-Test not found at {program}; set ORVEX_TEST_CONSOLE"
    return Path(program)


def _tried(limit: limits.Limit) -> list:
    """Both ends of the limit and the values just beyond and within them."""
    step = 0.001 if limit in REAL else 1
    values = [limit.low - step, limit.low, limit.low + step,
              limit.high - step, limit.high, limit.high + step]
    return [round(v, 3) if limit in REAL else int(v) for v in values]


@pytest.mark.parametrize("limit, key, asks_channel", CONSOLE_COMMANDS, ids=lambda v: getattr(v, "name", None))
def test_the_console_accepts_exactly_what_the_package_admits(console, limit, key, asks_channel):
    values = _tried(limit)
    entries = "".join(f"{key}{'0' + chr(10) if asks_channel else ''}{value}\n" for value in values)
    done = subprocess.run([str(console), "-d"], input=entries.encode() + b"\x1b",
                          capture_output=True, env=clean_environment(), timeout=60)
    assert done.returncode == 0, done.stderr
    outcomes = OUTCOME.findall(done.stdout.decode("latin-1"))
    console_accepts = [outcome == "set: " for outcome in outcomes]
    package_admits = [limit.admits(narrow(v) if limit in REAL else v) for v in values]
    assert list(zip(values, console_accepts)) == list(zip(values, package_admits))
