"""The programs' options have one description each: every option --help (or
the usage) names has its entry in the manual page, and the other way round."""

from __future__ import annotations

import re
from pathlib import Path
from typing import Set

from server_process import REPOSITORY, console_command, run_program, server_command

MANUALS = REPOSITORY / "man"


def manual_options(page: Path) -> Set[str]:
    """The options the manual page's OPTIONS section gives an entry."""
    text = page.read_text()
    section = text.split("\n.SH OPTIONS\n", 1)[1].split("\n.SH ", 1)[0]
    entries = re.findall(r"\n\.TP\n(\.B[IR]? [^\n]*)", "\n" + section)
    return {name.replace("\\-", "-") for entry in entries
            for name in re.findall(r"(?:\\-){1,2}[A-Za-z][A-Za-z0-9\\-]*", entry)}


def test_the_servers_help_and_manual_page_name_the_same_options() -> None:
    result = run_program(server_command() + ["--help"])
    assert result.returncode == 0
    helped = set(re.findall(r"^ {2}(--?[a-z][a-z0-9-]*)", result.stdout.decode(), re.M))
    assert helped, result.stdout
    assert manual_options(MANUALS / "Orvex-Server.1") == helped


def test_the_consoles_usage_and_manual_page_name_the_same_switches() -> None:
    result = run_program(console_command() + ["--no-such-switch"])
    usage = result.stdout.decode()
    letters = re.search(r"options: (.*)$", usage, re.M)
    assert letters, usage
    switches = set(re.findall(r"\b([A-Za-z])\b(?=[,:])", letters.group(1)))
    assert switches == {"Q", "q", "D", "d"}, usage
    # The manual page gives each with both prefixes.
    assert manual_options(MANUALS / "Orvex-Test.1") == {f"-{s}" for s in switches}
