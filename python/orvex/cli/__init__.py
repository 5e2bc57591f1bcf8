"""The command line: ``python -m orvex [--slot N] COMMAND ...``.

Errors are reported on standard error, one line each, with status 1 (``diff``
and ``load``: 2, as their status 1 means that settings differ).
"""

from __future__ import annotations

import argparse
import os
import sys
from typing import List, NoReturn, Optional

from ..errors import OrvexError, SettingsError
from ..module import Module, open as open_module
from . import info, settings, watch

PROGRAM = "orvex"


class _Parser(argparse.ArgumentParser):
    """A parser whose complaints are one line on standard error, with the
    command's error status."""

    error_status = 1

    def error(self, message: str) -> NoReturn:
        self.exit(self.error_status, f"{self.prog}: {message} (see --help)\n")


def _slot(text: str) -> int:
    try:
        return int(text, 0)
    except ValueError:
        raise argparse.ArgumentTypeError(f"not a slot number: {text!r}") from None


def _parser() -> argparse.ArgumentParser:
    parser = _Parser(prog=PROGRAM, description="Reads and sets the Orvex module behind the adapter.")
    parser.add_argument(
        "--slot", type=_slot, help="select this ZPB slot (0 to 255) first; default: the adapter's"
    )
    commands = parser.add_subparsers(dest="command", required=True, metavar="COMMAND")
    info.add_command(commands)
    watch.add_command(commands)
    settings.add_command(commands)
    return parser


def _module(slot: Optional[int]) -> Module:
    """The opened module, in the given slot, checked to be present."""
    module = open_module()
    if slot is not None:
        module.slot = slot
    if not module.present():
        raise OrvexError(f"no Orvex module answers in slot {module.slot}")
    return module


def main(argv: Optional[List[str]] = None) -> int:
    """Runs the command line; returns the exit status."""
    arguments = _parser().parse_args(argv)
    failed = int(getattr(arguments, "error_status", 1))
    try:
        return int(arguments.run(lambda: _module(arguments.slot), arguments))
    except SettingsError as error:
        lines = [f"{PROGRAM}: {error.source}: not a usable settings file:"]
        print("\n".join(lines + [f"  {problem}" for problem in error.problems]), file=sys.stderr)
        return failed
    except KeyboardInterrupt:
        return 130
    except BrokenPipeError:
        # The reader went away (say, `| head`): nothing is left to write to.
        _silence_stdout()
        return 0
    except (OrvexError, ValueError, OSError) as error:
        # OSError: a settings file that cannot be read or written.
        print(f"{PROGRAM}: {error}", file=sys.stderr)
        return failed


def _silence_stdout() -> None:
    """Points standard output at the null device, so that the interpreter's
    own final flush does not fail again."""
    devnull = os.open(os.devnull, os.O_WRONLY)
    os.dup2(devnull, sys.stdout.fileno())
    os.close(devnull)
