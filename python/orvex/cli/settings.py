"""``orvex save [FILE]``, ``orvex load [--dry-run] FILE`` and
``orvex diff FILE``: the module's settings in a file, and back.

``diff`` and ``load`` end with status 0 when the module matches the file, 1
when some setting differs (after the load: when the module did not take it),
and 2 on an error.
"""

from __future__ import annotations

import argparse
import sys
from typing import Any, Callable, List

from .. import settings
from ..module import Module

DIFFERS = 1
FAILED = 2


def add_command(commands: Any) -> None:
    save = commands.add_parser("save", help="write every setting of the module as JSON")
    save.add_argument("file", nargs="?", default="-", metavar="FILE",
                      help="the file to write (default: standard output)")
    save.set_defaults(run=run_save)

    load = commands.add_parser(
        "load", help="check a settings file, put it into the module and read it back")
    load.add_argument("file", metavar="FILE", help="the settings file (- for standard input)")
    load.add_argument("--dry-run", action="store_true",
                      help="only list what would change; send nothing")
    load.set_defaults(run=run_load, error_status=FAILED)
    load.error_status = FAILED

    diff = commands.add_parser(
        "diff", help="list every setting that differs between a settings file and the module")
    diff.add_argument("file", metavar="FILE", help="the settings file (- for standard input)")
    diff.set_defaults(run=run_diff, error_status=FAILED)
    diff.error_status = FAILED


def run_save(open_module: Callable[[], Module], arguments: argparse.Namespace) -> int:
    module = open_module()
    if arguments.file == "-":
        sys.stdout.write(settings.to_text(settings.save_settings(module)))
        sys.stdout.flush()
    else:
        settings.save_settings(module, arguments.file)
    return 0


def _print(lines: List[str]) -> None:
    if lines:
        print("\n".join(lines), flush=True)


def run_diff(open_module: Callable[[], Module], arguments: argparse.Namespace) -> int:
    values = settings.read_source(arguments.file)
    differences = settings.compare(values, open_module())
    _print([str(d) for d in differences])
    return DIFFERS if differences else 0


def run_load(open_module: Callable[[], Module], arguments: argparse.Namespace) -> int:
    # The whole file is checked before the module is even opened.
    values = settings.read_source(arguments.file)
    module = open_module()
    if arguments.dry_run:
        changes = settings.compare(values, module)
        _print([d.change() for d in changes])
        return DIFFERS if changes else 0
    differences = settings.apply(module, values)
    if differences:
        _print([str(d) for d in differences])
        print(f"orvex: {len(differences)} setting(s) read back differ from {arguments.file}",
              file=sys.stderr)
        return DIFFERS
    print(f"loaded {len(values)} settings into slot {module.slot}; the module matches the file",
          flush=True)
    return 0
