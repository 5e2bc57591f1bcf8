"""The rules of the Wine test runs' second run, over made-up CTest results:
which failures are Wine's own, which fail the run, and what the summary says."""

from __future__ import annotations

from pathlib import Path
from typing import Dict, List, Optional, Tuple
from xml.sax.saxutils import escape

import pytest

from wine_retry import (Outcome, failure_reasons, judge, read_junit, server_failures, to_retry,
                        wine_signature)

SERVER_ABORT = ("wineserver64: server/sock.c:1460: sock_get_poll_events: "
                "Assertion `sock->obj.ops == &sock_ops' failed.")
REFUSED = ("E   ConnectionRefusedError: [Errno 111] Connection refused\n"
           "FAILED test_readme_examples.py::test_the_pymeasure_example")
RESET = ("    chunk = self.sock.recv(65536)\n"
         "E   ConnectionResetError: [Errno 104] Connection reset by peer")
NO_ADDRESS = "E   AssertionError: server printed [] but no address; log:\n"
HUNG = ("E   subprocess.TimeoutExpired: Command '['/b/wine-run', '/b/bin/Orvex-Server.exe', "
        "'--slot', '256']' timed out after 90.0 seconds")
OURS = "E   AssertionError: assert '1.0' == '2.0'\nFAILED test_x.py::test_gain"
GTEST_PASSED = "[==========] 3 tests from 1 test suite ran.\n[  PASSED  ] 3 tests.\n"
GTEST_FAILED = GTEST_PASSED.replace("[  PASSED  ] 3 tests.", "[  PASSED  ] 2 tests.\n"
                                    "[  FAILED  ] 1 test, listed below:")

# (test output, whether the wine server's log shows it failed, the signature).
CASES: List[Tuple[str, bool, Optional[str]]] = [
    (f"...\n{SERVER_ABORT}\n", False, "wine server assertion"),
    ("wine: server/thread.c:100: f: Assertion `x' failed.", False, "wine loader assertion"),
    ("wine client error:2c: read: Bad file descriptor", False, "lost the wine server"),
    (REFUSED, True, "wine server ended: connection refused"),
    (RESET, True, "wine server ended: connection reset"),
    ("E   AssertionError: connection closed; pending b''", True,
     "wine server ended: connection closed"),
    (NO_ADDRESS, True, "wine server ended: program printed nothing"),
    ("E   AssertionError: server printed ['', '', ''] but no address; log:", True,
     "wine server ended: program printed nothing"),
    # A server that said why it did not listen is ours.
    ("E   AssertionError: server printed ['cannot listen'] but no address; log:", True, None),
    (HUNG, True, "wine server ended: Wine program hung"),
    ("[ RUN      ] Device.Gain\nCTest: Timeout", True, "wine server ended: test timeout"),
    (f"{GTEST_PASSED}CTest: SEGFAULT", False, "killed after all its tests passed"),
    (f"{GTEST_PASSED}CTest: Subprocess killed", False, "killed after all its tests passed"),
    ("E  +  and   -11 = CompletedProcess(args=['/b/wine-run', '/b/bin/Orvex-Test.exe', '-q'], "
     "returncode=-11, stdout=b'Wrong Tarvish.dll Version'", False, "Wine program killed by a signal"),
    # A program's own failing status, even a Windows exception's, is ours.
    ("E  + CompletedProcess(args=['/b/wine-run', '/b/bin/Orvex-Test.exe'], returncode=3221225477",
     False, None),
    ("E  + CompletedProcess(args=['/b/bin/Orvex-Test', '-q'], returncode=-11", False, None),
    # A crash before or among the tests, or after one failed, is ours.
    ("[ RUN      ] Device.Gain\nCTest: SEGFAULT", False, None),
    (f"{GTEST_FAILED}CTest: SEGFAULT", False, None),
    (f"{GTEST_PASSED}CTest: Failed", False, None),
    # The same symptoms while the wine server ran throughout are ours.
    (REFUSED, False, None),
    (RESET, False, None),
    (NO_ADDRESS, False, None),
    (HUNG, False, None),
    ("CTest: Timeout", False, None),
    # A wrong result is ours whatever the wine server did.
    (OURS, True, None),
    (OURS, False, None),
    ("wine: Unhandled page fault on read access to 00000000 at address 00401234", True, None),
]


@pytest.mark.parametrize("output, server_failed, signature", CASES)
def test_a_failure_is_wines_own_only_by_its_signature(output: str, server_failed: bool,
                                                      signature: Optional[str]) -> None:
    assert wine_signature(output, server_failed) == signature


def test_the_wine_server_log_tells_its_failures_from_its_starts() -> None:
    log = f"2026-12-13T04:28:26 wine server started\n{SERVER_ABORT}\n"
    assert server_failures(log) == [SERVER_ABORT]
    assert server_failures("2026-12-13T04:28:26 wine server started\n") == []


def outcomes(**tests: Tuple[bool, str]) -> Dict[str, Outcome]:
    return {name: Outcome(name, passed, output) for name, (passed, output) in tests.items()}


def test_wines_failures_are_retried_and_listed_with_both_outcomes() -> None:
    first = outcomes(a=(True, ""), crash=(False, SERVER_ABORT), refused=(False, REFUSED))
    assert to_retry(first, server_failed=True) == ["crash", "refused"]
    second = outcomes(crash=(True, ""), refused=(True, ""))
    verdict = judge(first, True, second)
    assert not verdict.failed
    assert verdict.lines == [
        "RETRIED  crash: failed (wine server assertion), then passed",
        "RETRIED  refused: failed (wine server ended: connection refused), then passed"]


def test_a_test_that_fails_twice_fails_the_run() -> None:
    first = outcomes(crash=(False, SERVER_ABORT))
    verdict = judge(first, False, outcomes(crash=(False, OURS)))
    assert verdict.failed
    assert verdict.lines == ["FAILED   crash: failed (wine server assertion), "
                             "failed again (not Wine's)"]


def test_a_failure_of_ours_fails_the_run_without_a_second_run() -> None:
    first = outcomes(ours=(False, OURS), crash=(False, SERVER_ABORT))
    assert to_retry(first, server_failed=True) == []
    verdict = judge(first, True, None)
    assert verdict.failed
    assert verdict.lines == [
        "FAILED   ours: not a failure of Wine's own, not retried",
        "FAILED   crash: failed (wine server assertion), not retried: the run fails for "
        "another test"]


def test_nothing_is_retried_when_everything_passed() -> None:
    first = outcomes(a=(True, ""), b=(True, ""))
    assert to_retry(first, server_failed=True) == []
    assert judge(first, True, None).lines == []


CTEST_OUTPUT = """
90% tests passed, 2 tests failed out of 20

The following tests FAILED:
\t 12 - device.Gain (SEGFAULT)
\t378 - server.clients.test_readme_examples (Failed)
\t168 - device.Exports/WireFormat.Sends/GetClkDAC  # GetParam() = GetClkDAC (SEGFAULT)
Errors while running CTest
"""


def test_ctests_reasons_come_from_its_closing_list() -> None:
    assert failure_reasons(CTEST_OUTPUT) == {"device.Gain": "SEGFAULT",
                                             "server.clients.test_readme_examples": "Failed",
                                             "device.Exports/WireFormat.Sends/GetClkDAC  # "
                                             "GetParam() = GetClkDAC": "SEGFAULT"}
    assert failure_reasons("100% tests passed, 0 tests failed out of 20\n") == {}


def test_ctests_junit_results_are_read_with_output_and_reason(tmp_path: Path) -> None:
    junit = tmp_path / "results.xml"
    junit.write_text(
        '<?xml version="1.0" encoding="UTF-8"?>\n<testsuite tests="3">\n'
        '<testcase name="ok" status="run"><system-out>fine</system-out></testcase>\n'
        f'<testcase name="bad" status="fail"><failure message=""/>'
        f'<system-out>{escape(REFUSED)}</system-out></testcase>\n'
        '<testcase name="off" status="disabled"/>\n</testsuite>\n')
    read = read_junit(junit, {"bad": "Timeout"})
    assert sorted(read) == ["bad", "ok"]
    assert read["ok"].passed and read["ok"].output == "fine"
    assert not read["bad"].passed
    assert read["bad"].output == f"{REFUSED}\nCTest: Timeout"
    assert wine_signature(read["bad"].output, True) == "wine server ended: connection refused"
