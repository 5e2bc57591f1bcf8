"""The web side over plain HTTP: the metrics as promtool reads them, the
identification document against its schema, changes through /api/settings
with the checks and errors a socket client gets, the sampler's cost on the
bus, and bad requests of every kind."""

from __future__ import annotations

import re
import socket
import subprocess
import tempfile
import threading
import time
from pathlib import Path
from typing import Iterator, List

import pytest

from server_process import (REPOSITORY, TIMEOUT_S, Server, host_path, run_program,
                            server_command)
from web_support import event_samples, post_form, request, trace_sends

SCHEMA = REPOSITORY.parent / "shared" / "lxi" / "identification-2.0.xsd"


@pytest.fixture(scope="module")
def web() -> Iterator[Server]:
    with Server(["--listen", "127.0.0.1:0", "--http", "127.0.0.1:0"], trace=True) as running:
        yield running


def sends_during(server: Server, action) -> List[str]:  # type: ignore[no-untyped-def]
    before = len(server.trace())
    action()
    return trace_sends(server.trace()[before:])


# --- start-up ---

def test_the_http_address_is_printed_after_the_scpi_ones() -> None:
    with Server(["--listen", "127.0.0.1:0", "--http", "127.0.0.1:0"]) as server:
        assert server.output[-2:] == [f"Listening on 127.0.0.1:{server.port}",
                                      f"HTTP on {server.http_url}"]
        assert "not a loopback address" not in server.log()


def test_a_password_file_that_cannot_be_read_ends_with_2(tmp_path: Path) -> None:
    empty = tmp_path / "empty"
    empty.write_text("\n")
    for path in [tmp_path / "missing", empty]:
        result = run_program(server_command() + ["--listen", "127.0.0.1:0", "--http",
                                                 "127.0.0.1:0", "--http-password-file", host_path(path)])
        assert result.returncode == 2
        assert b"cannot read a password from" in result.stderr


def test_an_http_port_in_use_ends_with_2(web: Server) -> None:
    taken = web.http_url.split(":")[-1].rstrip("/")
    result = run_program(server_command() + ["--listen", "127.0.0.1:0",
                                             "--http", f"127.0.0.1:{taken}"])
    assert result.returncode == 2
    assert f"cannot listen for HTTP on 127.0.0.1:{taken}".encode() in result.stderr


# --- metrics ---

def test_metrics_pass_promtool_and_match_the_scpi_readings(web: Server) -> None:
    reply = request(web.http_url + "metrics")
    assert reply.status == 200
    assert reply.headers["content-type"] == "text/plain; version=0.0.4; charset=utf-8"
    check = subprocess.run(["promtool", "check", "metrics"], input=reply.body,
                           capture_output=True, timeout=60)
    assert check.returncode == 0, check.stdout + check.stderr
    text = reply.text
    with web.connect() as scpi:
        slot = scpi.query("SYST:SLOT?")
        assert f'orvex_module_present{{slot="{slot}"}} 1\n' in text
        desired = float(scpi.query("CHAN2:AMPL?"))
        temperature = float(scpi.query("MEAS:TEMP?"))
        five, three = (float(v) for v in scpi.query("MEAS:SUPP?").split(","))
    value = lambda name: float(re.search(rf"^{re.escape(name)} (\S+)$", text, re.M).group(1))  # noqa: E731
    assert value(f'orvex_channel_amplitude_desired_volts{{slot="{slot}",channel="Y"}}') == desired
    assert abs(value(f'orvex_module_temperature_celsius{{slot="{slot}"}}') - temperature) < 0.5
    assert abs(value(f'orvex_module_supply_volts{{slot="{slot}",supply="5V"}}') - five) < 0.05
    assert abs(value(f'orvex_module_supply_volts{{slot="{slot}",supply="3.3V"}}') - three) < 0.05
    for counter in ["commands", "connections", "adapter_failures"]:
        assert re.search(rf"^orvex_server_{counter}_total \d+$", text, re.M)
    for error_class in ["command", "execution", "device", "query"]:
        assert f'orvex_server_errors_total{{class="{error_class}"}} ' in text


def test_the_counters_count_commands_and_errors_by_class(web: Server) -> None:
    def counters() -> dict:  # type: ignore[type-arg]
        text = request(web.http_url + "metrics").text
        return {m.group(1): int(m.group(2))
                for m in re.finditer(r"^(orvex_server_\w+_total(?:\{[^}]*\})?) (\d+)$", text, re.M)}
    before = counters()
    with web.connect() as scpi:
        assert scpi.query("NOSUCH;CHAN1:GAIN 999;*OPC?") == "1"
        assert len(scpi.errors()) == 2
    after = counters()
    assert after['orvex_server_errors_total{class="command"}'] == \
        before['orvex_server_errors_total{class="command"}'] + 1
    assert after['orvex_server_errors_total{class="execution"}'] == \
        before['orvex_server_errors_total{class="execution"}'] + 1
    assert after["orvex_server_connections_total"] == before["orvex_server_connections_total"] + 1
    # The three commands, the error queries and the metrics page's own.
    assert after["orvex_server_commands_total"] > before["orvex_server_commands_total"] + 3


def test_open_metrics_when_the_scraper_asks(web: Server) -> None:
    reply = request(web.http_url + "metrics",
                    headers={"Accept": "application/openmetrics-text;version=1.0.0,text/plain;q=0.5"})
    assert reply.headers["content-type"].startswith("application/openmetrics-text; version=1.0.0")
    assert reply.text.endswith("# EOF\n")
    assert "# TYPE orvex_server_commands counter\n" in reply.text
    assert "# UNIT orvex_module_temperature_celsius celsius\n" in reply.text


def test_a_scrape_reads_each_reading_once(web: Server) -> None:
    sends = sends_during(web, lambda: request(web.http_url + "metrics"))
    assert sends, "the scrape read nothing"
    assert len(sends) == len(set(sends)), sends


# --- identification ---

def test_the_identification_document_is_valid_and_matches_idn(web: Server) -> None:
    reply = request(web.http_url + "lxi/identification")
    assert reply.status == 200
    assert reply.headers["content-type"].startswith("text/xml")
    with tempfile.NamedTemporaryFile(suffix=".xml") as document:
        document.write(reply.body)
        document.flush()
        check = subprocess.run(["xmllint", "--noout", "--schema", str(SCHEMA), document.name],
                               capture_output=True, timeout=60)
        assert check.returncode == 0, check.stderr
    with web.connect() as scpi:
        maker, model, serial, firmware = scpi.query("*IDN?").split(",")
    for name, value in [("Manufacturer", maker), ("Model", model), ("SerialNumber", serial),
                        ("FirmwareRevision", firmware)]:
        assert f"<{name}>{value}</{name}>" in reply.text
    assert (f"<InstrumentAddressString>TCPIP::127.0.0.1::{web.port}::SOCKET"
            "</InstrumentAddressString>") in reply.text


def test_the_welcome_page_names_the_module_and_its_resources(web: Server) -> None:
    reply = request(web.http_url)
    assert reply.status == 200 and reply.headers["content-type"].startswith("text/html")
    with web.connect() as scpi:
        for field in scpi.query("*IDN?").split(","):
            assert f"<td>{field}</td>" in reply.text
    assert f"TCPIP::127.0.0.1::{web.port}::SOCKET" in reply.text
    assert "<title>" in reply.text


# --- changes ---

def test_a_change_is_read_back_over_scpi(web: Server) -> None:
    reply = post_form(web.http_url + "api/settings", {"channel": "Y", "field": "gain", "value": "3.25"})
    assert (reply.status, reply.json()) == (200, {"ok": True, "value": "3.25"})
    with web.connect() as scpi:
        assert scpi.query("CHAN2:GAIN?") == "3.25"
        assert scpi.query("CHAN1:GAIN?") != "3.25"
    reply = post_form(web.http_url + "api/settings", {"field": "offsetRange", "value": "5"})
    assert reply.status == 200
    with web.connect() as scpi:
        assert scpi.query("OFFS:RANG?") == "5.0"
        scpi.query("*RST;*OPC?")


REFUSED = [
    # (field, value, status, message part, SCPI error)
    ("gain", "300", 422, "The amplification must be at least 0 and lower than 256.",
     '-222,"Data out of range"'),
    ("gain", "-0.5", 422, "lower than 256", '-222,"Data out of range"'),
    ("amplitude", "5", 422, "desired amplitude must be at least 0 and lower than 5 V.",
     '-222,"Data out of range"'),
    ("offset", "10.5", 422, "offset must be at least -10 and at most 10 V.",
     '-222,"Data out of range"'),
    ("lpfBeta", "2.5", 422, "must be a whole number", None),
    ("gain", "abc", 400, "Not a number", None),
    ("gain", "1;*RST", 400, "Not a number", None),
    ("gain", "MAX", 400, "Not a number", None),
    ("gain", "1 V", 400, "Not a number", None),
    ("gain", "", 400, "Not a number", None),
    ("gain", "1e400", 400, "Not a number", None),
    ("mode", "CONTROLLED", 400, "Choose one of", None),
    ("mode", "CONT;*RST", 400, "Choose one of", None),
    ("nosuch", "1", 400, "No such setting", None),
]


@pytest.mark.parametrize("field,value,status,message,scpi_error", REFUSED)
def test_a_refused_change_says_why_and_sends_nothing(web: Server, field: str, value: str,
                                                      status: int, message: str,
                                                      scpi_error: str) -> None:
    replies = []
    sends = sends_during(web, lambda: replies.append(post_form(
        web.http_url + "api/settings", {"channel": "X", "field": field, "value": value})))
    assert sends == []
    reply = replies[0]
    assert reply.status == status
    answer = reply.json()
    assert answer["ok"] is False and message in answer["message"]
    assert answer["scpiError"] == scpi_error


def test_requests_that_are_not_a_change(web: Server) -> None:
    url = web.http_url + "api/settings"
    assert request(url, "POST", b"channel=X&field=gain&value=1",
                   {"Content-Type": "text/plain"}).status == 415
    assert request(url, "POST", b"channel=X&field=gain&value=%zz",
                   {"Content-Type": "application/x-www-form-urlencoded"}).status == 400
    assert request(url, "POST", b"channel=Z&field=gain&value=1",
                   {"Content-Type": "application/x-www-form-urlencoded"}).status == 400
    assert request(url, "PUT").status == 405
    assert request(web.http_url + "metrics", "POST").status == 405


def test_the_settings_carry_the_consoles_ranges(web: Server) -> None:
    state = request(web.http_url + "api/settings").json()
    assert state["readOnly"] is False and state["needsPassword"] is False
    gain = next(f for f in state["fields"] if f["id"] == "gain")
    assert (gain["lowest"], gain["lowInclusive"], gain["highest"], gain["highInclusive"]) == \
        (0, True, 256, False)
    with web.connect() as scpi:
        assert state["values"]["Y"]["gain"] == scpi.query("CHAN2:GAIN?")
        assert state["values"]["X"]["lpfFrequency"] == scpi.query("CHAN1:LPF:FREQ?")


# --- the sampler ---

def test_ten_watchers_cost_the_bus_what_one_does(web: Server) -> None:
    def sends_while(watchers: int) -> int:
        errors: List[BaseException] = []

        def watch() -> None:
            try:
                event_samples(web.http_url, 26)
            except BaseException as failure:  # noqa: BLE001 - reported below
                errors.append(failure)
        threads = [threading.Thread(target=watch) for _ in range(watchers)]
        before = len(web.trace())
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join(TIMEOUT_S * 2)
        assert not errors, errors
        # The sampler stops when the last watcher has gone.
        time.sleep(0.6)
        count = len(trace_sends(web.trace()[before:]))
        assert count > 0
        return count
    one = sends_while(1)
    ten = sends_while(10)
    # The same samples for all: ten watchers differ from one only by the
    # sample or two a watcher may wait for at its start or end.
    assert abs(ten - one) <= one * 0.15, (one, ten)


def test_nobody_watching_reads_nothing(web: Server) -> None:
    event_samples(web.http_url, 3)
    time.sleep(0.6)
    before = len(web.trace())
    time.sleep(1.0)
    assert len(web.trace()) == before


def test_samples_come_five_times_a_second(web: Server) -> None:
    samples = event_samples(web.http_url, 11)
    span_s = (samples[-1]["t"] - samples[0]["t"]) / 1000
    assert 1.6 <= span_s <= 2.6, span_s
    assert set(samples[0]) == {"t", "x", "xd", "y", "yd", "temp", "v5", "v3"}


# --- bad input ---

def raw_exchange(server: Server, data: bytes, wait_s: float = TIMEOUT_S) -> bytes:
    host, port = re.match(r"http://(.+):(\d+)/", server.http_url).groups()  # type: ignore[union-attr]
    with socket.create_connection((host, int(port)), timeout=wait_s) as sock:
        sock.sendall(data)
        reply = b""
        while True:
            chunk = sock.recv(65536)
            if not chunk:
                return reply
            reply += chunk


BAD_REQUESTS = [
    (b"GARBAGE\r\n\r\n", b"HTTP/1.1 400 "),
    (b"GET / HTTP/9.9\r\n\r\n", b"HTTP/1.1 400 "),
    (b"GET / HTTP/1.1\r\nHost: x\r\nBad Header\r\n\r\n", b"HTTP/1.1 400 "),
    (b"GET / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", b"HTTP/1.1 400 "),
    (b"GET / HTTP/1.1\r\nX: " + b"a" * 20000 + b"\r\n\r\n", b"HTTP/1.1 431 "),
    (b"POST /api/settings HTTP/1.1\r\nContent-Length: 100000000\r\n\r\n", b"HTTP/1.1 413 "),
    (b"POST /api/settings HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nZZ\r\n", b"HTTP/1.1 400 "),
    (b"GET /../../../../etc/passwd HTTP/1.1\r\nConnection: close\r\n\r\n", b"HTTP/1.1 404 "),
    (b"GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\nConnection: close\r\n\r\n", b"HTTP/1.1 404 "),
    (b"GET /uplot/../control.js HTTP/1.1\r\nConnection: close\r\n\r\n", b"HTTP/1.1 404 "),
    (b"GET //etc/passwd HTTP/1.1\r\nConnection: close\r\n\r\n", b"HTTP/1.1 404 "),
    (b"GET http://example.org/ HTTP/1.1\r\nConnection: close\r\n\r\n", b"HTTP/1.1 404 "),
    (b"GET /control.html HTTP/1.1\r\nConnection: close\r\n\r\n", b"HTTP/1.1 404 "),
]


@pytest.mark.parametrize("data,status", BAD_REQUESTS)
def test_a_bad_request_gets_a_clear_error_and_reaches_nothing(web: Server, data: bytes,
                                                              status: bytes) -> None:
    replies: List[bytes] = []
    sends = sends_during(web, lambda: replies.append(raw_exchange(web, data)))
    assert replies[0].startswith(status), replies[0][:200]
    assert b"root:" not in replies[0]
    assert sends == []
    with web.connect() as scpi:
        assert scpi.query("*OPC?") == "1"



def test_a_thousand_idle_connections_leave_scpi_and_http_working(web: Server) -> None:
    host, port = re.match(r"http://(.+):(\d+)/", web.http_url).groups()  # type: ignore[union-attr]
    idle = []
    try:
        for _ in range(1000):
            idle.append(socket.create_connection((host, int(port)), timeout=TIMEOUT_S))
        with web.connect() as scpi:
            assert scpi.query("*IDN?").startswith("Orvex,")
        # Beyond the most sessions, connections are closed as they come.
        web.wait_for_log("HTTP connections refused")
    finally:
        for sock in idle:
            sock.close()
    deadline = time.monotonic() + TIMEOUT_S
    while True:
        try:
            if request(web.http_url + "metrics").status == 200:
                break
        except (ConnectionError, OSError):
            pass
        assert time.monotonic() < deadline, "HTTP did not answer after the idle connections"
        time.sleep(0.1)


def test_a_slow_client_is_dropped_and_holds_nobody_up(web: Server) -> None:
    host, port = re.match(r"http://(.+):(\d+)/", web.http_url).groups()  # type: ignore[union-attr]
    with socket.create_connection((host, int(port)), timeout=30) as slow:
        slow.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n")
        started = time.monotonic()
        for _ in range(3):
            slow.sendall(b"X-Slow: 1\r\n")
            assert request(web.http_url + "metrics").status == 200
            with web.connect() as scpi:
                assert scpi.query("*OPC?") == "1"
            time.sleep(0.5)
        # The request's time runs out: the connection closes unanswered.
        slow.settimeout(30)
        assert slow.recv(100) == b""
        assert time.monotonic() - started < 20


def test_a_page_that_stops_reading_events_holds_nobody_up(web: Server) -> None:
    host, port = re.match(r"http://(.+):(\d+)/", web.http_url).groups()  # type: ignore[union-attr]
    with socket.create_connection((host, int(port)), timeout=TIMEOUT_S) as stalled:
        stalled.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        stalled.sendall(b"GET /events HTTP/1.1\r\nHost: x\r\n\r\n")
        # Nothing is read; meanwhile everyone else is served.
        for _ in range(5):
            assert request(web.http_url + "metrics").status == 200
            time.sleep(0.2)
