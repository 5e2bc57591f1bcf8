"""Runs the tests of a Windows build under Wine once, and a second time only
those that failed in a way that is Wine's own.

Wine's own failures, by what they leave behind:
- a crash of Wine itself: its own diagnostics in the test's output (an
  assertion of the wine server or loader, a lost connection to the server);
- a test program killed by a signal after all its tests had passed (Wine
  ending a program's threads);
- the wine server ending during the run: its assertion in the build's
  wine-server.log (the wine-run script sends the server's messages there),
  and in the test's output what every program of that server then shows: a
  refused, reset or closed connection (the server holds the sockets), a program
  that printed nothing and ended, a Wine program that did not finish in
  time, or the test's timeout.

Every other failure is the project's: it fails the run at once, as does a
test that fails twice. Every test run a second time is listed with both
outcomes.

Usage: wine_retry.py PRESET BUILD_DIR [CTEST_ARGUMENTS...]   (from the source
folder; the arguments, such as -L server, go to both runs)
"""

from __future__ import annotations

import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
from dataclasses import dataclass
from pathlib import Path
from typing import Dict, List, Optional, Tuple

# Lines only Wine itself writes, each with the name the summary gives it.
WINE_CRASHES: List[Tuple[str, "re.Pattern[str]"]] = [
    ("wine server assertion", re.compile(r"wineserver\S*: .*Assertion .* failed")),
    ("wine loader assertion", re.compile(r"^wine\S*: .*\.c:\d+: .*Assertion .* failed", re.M)),
    ("lost the wine server", re.compile(r"wine client error:\S* ")),
    ("wine server crashed", re.compile(r"wineserver crashed")),
    # A Windows program ends with its own status, a Windows exception's code
    # among them; only Wine's own machinery ends one by a Unix signal, as a
    # test that ran it through wine-run shows.
    ("Wine program killed by a signal",
     re.compile(r"CompletedProcess\(args=\[[^\]]*wine-run[^\]]*\], returncode=-(?:6|9|11)\b")),
]

# What the wine server's end does to the programs of the tests that run then.
SERVER_LOSS_SYMPTOMS: List[Tuple[str, "re.Pattern[str]"]] = [
    ("connection refused", re.compile(r"ConnectionRefusedError|Connection refused")),
    # Open connections end with the server's sockets: reset, or closed.
    ("connection reset", re.compile(r"ConnectionResetError|Connection reset by peer")),
    ("connection closed", re.compile(r"AssertionError: connection closed; pending")),
    ("program printed nothing", re.compile(r"server printed \[(''(, '')*)?\] but no address")),
    ("Wine program hung", re.compile(r"TimeoutExpired: Command '\[[^]]*wine-run")),
    ("test timeout", re.compile(r"^CTest: Timeout", re.M)),
]

# A test program that passed all its tests and was then ended by a signal
# instead of its own status: Wine killing a program while it ends its
# threads (the core dumps showed the crash in Wine's own signal handling).
KILLED_AT_END = re.compile(r"^CTest: (SEGFAULT|Subprocess killed|ILLEGAL|BUS error|"
                           r"Exception.*)$", re.M)
ALL_PASSED = re.compile(r"^\[  PASSED  \] \d+ tests?\.", re.M)
SOME_FAILED = re.compile(r"^\[  FAILED  \]", re.M)

# The wine server's own messages in wine-server.log that say it ended.
SERVER_FAILURE = re.compile(r"Assertion .* failed|wineserver.*(abort|crash|Segmentation)",
                            re.I)


@dataclass
class Outcome:
    name: str
    passed: bool
    output: str  # what the test printed, and CTest's reason when it failed


def read_junit(path: Path, reasons: Dict[str, str]) -> Dict[str, Outcome]:
    """The outcome of every test CTest ran, from its JUnit file, with the
    reason CTest gave for each failure (which the file leaves out)."""
    outcomes: Dict[str, Outcome] = {}
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        name = case.get("name", "")
        failure = case.find("failure")
        status = case.get("status", "")
        if status in ("notrun", "disabled"):
            continue
        reason = reasons.get(name) or (failure.get("message", "") if failure is not None else "")
        output = "".join(node.text or "" for node in case.iter("system-out"))
        outcomes[name] = Outcome(name, status != "fail" and failure is None,
                                 output + (f"\nCTest: {reason}" if reason else ""))
    return outcomes


# CTest's closing list: "  12 - device.Gain (SEGFAULT)".
# A name may hold blanks and parentheses ("... # GetParam() = GetClkDAC").
FAILED_LINE = re.compile(r"^\s*\d+ - (.+) \(([A-Za-z][^()]*)\)$")


def failure_reasons(ctest_output: str) -> Dict[str, str]:
    """Each failed test's reason from CTest's closing list."""
    listed = ctest_output.split("The following tests FAILED:", 1)
    if len(listed) < 2:
        return {}
    return {m.group(1): m.group(2) for m in map(FAILED_LINE.match, listed[1].splitlines()) if m}


def server_failures(log_text: str) -> List[str]:
    """The lines of the wine server's log that say it failed."""
    return [line for line in log_text.splitlines() if SERVER_FAILURE.search(line)]


def wine_signature(output: str, server_failed: bool) -> Optional[str]:
    """The name of Wine's own failure a test's output shows, or None when
    the failure is not Wine's."""
    for name, pattern in WINE_CRASHES:
        if pattern.search(output):
            return name
    if KILLED_AT_END.search(output) and ALL_PASSED.search(output) and \
            not SOME_FAILED.search(output):
        return "killed after all its tests passed"
    if server_failed:
        for name, pattern in SERVER_LOSS_SYMPTOMS:
            if pattern.search(output):
                return f"wine server ended: {name}"
    return None


@dataclass
class Verdict:
    failed: bool
    lines: List[str]


def judge(first: Dict[str, Outcome], server_failed: bool,
          second: Optional[Dict[str, Outcome]]) -> Verdict:
    """The summary of both runs, and whether the whole run fails."""
    lines: List[str] = []
    failed = False
    for outcome in first.values():
        if outcome.passed:
            continue
        signature = wine_signature(outcome.output, server_failed)
        if signature is None:
            lines.append(f"FAILED   {outcome.name}: not a failure of Wine's own, not retried")
            failed = True
            continue
        if second is None:
            lines.append(f"FAILED   {outcome.name}: failed ({signature}), not retried: the run "
                         f"fails for another test")
            failed = True
            continue
        again = second.get(outcome.name)
        if again is None:
            lines.append(f"FAILED   {outcome.name}: failed ({signature}), no second outcome")
            failed = True
        elif again.passed:
            lines.append(f"RETRIED  {outcome.name}: failed ({signature}), then passed")
        else:
            second_signature = wine_signature(again.output, server_failed) or "not Wine's"
            lines.append(f"FAILED   {outcome.name}: failed ({signature}), "
                         f"failed again ({second_signature})")
            failed = True
    return Verdict(failed, lines)


def to_retry(first: Dict[str, Outcome], server_failed: bool) -> List[str]:
    """The failed tests whose failure is Wine's own, when no other failed:
    a failure of ours fails the run without a second one."""
    failed = [o for o in first.values() if not o.passed]
    wine = [o.name for o in failed if wine_signature(o.output, server_failed)]
    return wine if len(wine) == len(failed) else []


def run_ctest(preset: str, junit: Path, arguments: List[str], names: Optional[List[str]] = None
              ) -> Tuple[int, Optional[Dict[str, Outcome]]]:
    """CTest's status and the outcomes of its tests (None without results);
    its output is shown as it comes."""
    command = ["ctest", "--preset", preset, "--output-junit", str(junit.resolve())] + arguments
    if names:
        command += ["-R", "^(" + "|".join(re.escape(n) for n in names) + ")$"]
    junit.unlink(missing_ok=True)
    shown = []
    with subprocess.Popen(command, stdout=subprocess.PIPE, text=True, errors="replace") as ctest:
        assert ctest.stdout is not None
        for line in ctest.stdout:
            sys.stdout.write(line)
            sys.stdout.flush()
            shown.append(line)
    if not junit.exists():
        return ctest.returncode, None
    return ctest.returncode, read_junit(junit, failure_reasons("".join(shown)))


def main(preset: str, build: Path, arguments: List[str]) -> int:
    server_log = build / "wine-server.log"
    start = server_log.stat().st_size if server_log.exists() else 0
    status, first = run_ctest(preset, build / "wine-tests-first.xml", arguments)
    if first is None:
        print(f"Wine tests ({preset}): CTest wrote no results (status {status})")
        return status or 1
    with open(server_log, "rb") if server_log.exists() else open("/dev/null", "rb") as log:
        log.seek(start)
        failures = server_failures(log.read().decode(errors="replace"))
    second = None
    names = to_retry(first, bool(failures))
    if names:
        print(f"Wine tests ({preset}): a second run of {len(names)} test(s) that failed "
              f"in Wine's own way")
        second = run_ctest(preset, build / "wine-tests-second.xml", arguments, names)[1] or {}
    verdict = judge(first, bool(failures), second)
    print(f"\nWine tests ({preset}): {sum(o.passed for o in first.values())} of {len(first)} "
          f"passed in the first run")
    for line in failures:
        print(f"  wine server: {line}")
    for line in verdict.lines:
        print(f"  {line}")
    if not verdict.failed and status != 0 and not names:
        print(f"  CTest failed (status {status}) without a failed test")
        return status
    return 1 if verdict.failed else 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], Path(sys.argv[2]), sys.argv[3:]))
