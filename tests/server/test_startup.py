"""The program's start and end: the checks it shares with Orvex-Test, the
addresses it prints, its options and the stop requests."""

from __future__ import annotations

import signal
import socket

import pytest

from server_process import UNDER_WINE, Server, console_command, run_program, server_command

STARTUP_FAILURES = [
    ({"TARVISH_VERSION": "0x0200"}, 254),
    ({"TARVISH_VERSION": "0x00FF"}, 254),
    ({"TARVISH_FAIL": "Open"}, 1),
    ({"TARVISH_FAIL": "Open=-12"}, 1),
]


@pytest.mark.parametrize("variables,status", STARTUP_FAILURES)
def test_startup_failures_print_the_consoles_texts_and_status(variables: dict, status: int) -> None:
    server = run_program(server_command() + ["--listen", "127.0.0.1:0"], variables)
    console = run_program(console_command() + ["-q"], variables, stdin=b"\x1b")
    assert server.returncode == console.returncode == status
    assert server.stdout == console.stdout
    assert b"Listening" not in server.stdout


@pytest.mark.parametrize("switch", [[], ["-q"], ["-d"]])
def test_the_start_prints_the_consoles_lines_then_the_address(switch: list) -> None:
    console = run_program(console_command() + switch, stdin=b"\x1b")
    with Server(switch + ["--listen", "127.0.0.1:0"]) as server:
        assert server.output[-1] == f"Listening on 127.0.0.1:{server.port}"
        started = "".join(line + "\n" for line in server.output[:-1])
        assert console.stdout.decode().startswith(started)
        assert server.port != 0


def test_a_failed_flush_at_the_start_is_reported_and_not_fatal() -> None:
    with Server(variables={"TARVISH_FAIL": "Flush_LPT@1"}) as server:
        assert server.output[:2] == [
            "Communication port opened",
            "Error at Tarvish_Flush_LPT: Injected failure of Tarvish_Flush_LPT (call 1), "
            "I/O Error Message: Simulated I/O error"]
        with server.connect() as c:
            assert c.query("*OPC?") == "1"


def test_several_addresses_each_printed_and_served() -> None:
    arguments = ["--listen", "127.0.0.1:0", "--listen", "127.0.0.1:0"]
    if not UNDER_WINE and socket.has_ipv6:
        arguments += ["--listen", "[::1]:0"]
    with Server(arguments) as server:
        assert len(server.addresses) == len(arguments) // 2
        if len(server.addresses) == 3:
            assert server.output[-1] == f"Listening on [::1]:{server.addresses[2][1]}"
        for index in range(len(server.addresses)):
            with server.connect(index) as c:
                assert c.query("*OPC?") == "1"
        assert "warning" not in server.log()


def test_a_non_loopback_address_gets_one_warning_line() -> None:
    with Server(["--listen", "0.0.0.0:0"]) as server:
        warnings = [line for line in server.log().splitlines() if "warning" in line]
        assert len(warnings) == 1 and "no authentication" in warnings[0]


@pytest.mark.parametrize("arguments", [
    ["--listen"], ["--listen", "127.0.0.1"], ["--listen", "127.0.0.1:65536"],
    ["--listen", "example.org:5025"], ["--listen", "::1:5025"], ["--listen", "[::1]:x"],
    ["--max-clients", "0"], ["--max-clients", "many"], ["--bogus"], ["-x"], ["5025"],
    ["--http"], ["--http", "127.0.0.1"], ["--http", "example.org:80"], ["--http=[::1]:x"],
])
def test_an_invalid_command_line_ends_with_255(arguments: list) -> None:
    result = run_program(server_command() + arguments)
    assert result.returncode == 255
    assert b"Usage: Orvex-Server" in result.stderr
    assert result.stdout == b""


def test_help_and_version() -> None:
    result = run_program(server_command() + ["--help"])
    assert result.returncode == 0 and result.stdout.startswith(b"Usage: Orvex-Server")
    result = run_program(server_command() + ["--version"])
    assert result.returncode == 0 and result.stdout.startswith(b"Orvex-Server 1.")


def test_a_port_in_use_ends_with_2() -> None:
    with Server() as first:
        result = run_program(server_command() + ["--listen", f"127.0.0.1:{first.port}"])
        assert result.returncode == 2
        assert b"cannot listen on 127.0.0.1:" in result.stderr


@pytest.mark.skipif(UNDER_WINE, reason="POSIX signals do not reach a Windows program")
@pytest.mark.parametrize("how", [signal.SIGINT, signal.SIGTERM])
def test_a_stop_request_closes_the_connections_and_ends_with_0(how: int) -> None:
    server = Server()
    c = server.connect()
    assert c.query("*OPC?") == "1"
    assert server.stop(how) == 0
    assert c.closed_by_peer()
    c.close()
    assert "stopped" in server.log()


def test_the_log_has_one_line_per_event_and_the_trace_every_line_and_reply() -> None:
    with Server(["--listen", "127.0.0.1:0", "--trace"]) as server:
        with server.connect() as c:
            c.send(b"*IDN?\r\nCHAN1:GAIN 1\n\x01\n")
            assert c.line().startswith(b"Orvex,")
            assert c.query("SYST:ERR?") == '-100,"Command error"'
        server.wait_for_log("client 1 disconnected")
    lines = server.log().splitlines()
    expected = [
        "client 1 << *IDN?",
        "client 1 >> Orvex,Orvex two-channel signal module,4711,1-05 Nov 27 2026",
        "client 1 << CHAN1:GAIN 1",
        "client 1 << \\x01",
        "client 1 << SYST:ERR?",
        'client 1 >> -100,"Command error"',
        "client 1 disconnected",
    ]
    events = [line.removeprefix("Orvex-Server: ") for line in lines]
    assert events[0].startswith("client 1 connected from 127.0.0.1:")
    assert events[1:len(expected) + 1] == expected
