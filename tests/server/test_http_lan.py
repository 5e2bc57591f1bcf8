"""The control page beyond loopback: the server in a network namespace of
its own on 192.0.2.10, the browser and the SCPI checks in a second one as
another PC on the lab's network. A change needs the password from
--http-password-file; without a password file the page is read-only.

The test process itself moves into the 'PC' namespace for the file's tests
(setns), so that Chromium and every socket it opens start there; the
namespaces are deleted however the tests end."""

from __future__ import annotations

import ctypes
import os
import subprocess
import tempfile
from pathlib import Path
from typing import Dict, Iterator

import pytest

from server_process import UNDER_WINE, Server
from test_http_browser import submit
from web_support import Browser, post_form

pytestmark = pytest.mark.skipif(UNDER_WINE, reason="network namespaces are Linux's")

CLONE_NEWNET = 0x40000000
INSTRUMENT = "192.0.2.10"
PASSWORD = "lab-bench-7"


def enter_fd(fd: int) -> None:
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.setns(fd, CLONE_NEWNET) != 0:
        raise OSError(ctypes.get_errno(), "setns")


def enter(namespace_file: str) -> None:
    fd = os.open(namespace_file, os.O_RDONLY)
    try:
        enter_fd(fd)
    finally:
        os.close(fd)


def ip(*arguments: str) -> None:
    subprocess.run(["ip", *arguments], check=True, capture_output=True, timeout=30)


@pytest.fixture(scope="module")
def lan() -> Iterator[Dict[str, object]]:
    pid = os.getpid()
    pc, instrument = f"orvex-web-pc-{pid}", f"orvex-web-in-{pid}"
    original = os.open(f"/proc/{pid}/task/{pid}/ns/net", os.O_RDONLY)
    servers = []
    browser = None
    folder = tempfile.TemporaryDirectory(prefix="orvex-lan-")
    try:
        ip("netns", "add", pc)
        ip("netns", "add", instrument)
        # The pair is made inside the PC's namespace, so that no device of
        # the test's is ever in the machine's own.
        pc_end, instrument_end = f"ow{pid % 100000}p", f"ow{pid % 100000}i"
        ip("-n", pc, "link", "add", pc_end, "type", "veth", "peer", "name", instrument_end)
        ip("-n", pc, "link", "set", instrument_end, "netns", instrument)
        for namespace, device, address in [(pc, pc_end, "192.0.2.20/24"),
                                           (instrument, instrument_end, f"{INSTRUMENT}/24")]:
            ip("-n", namespace, "addr", "add", address, "brd", "+", "dev", device)
            ip("-n", namespace, "link", "set", device, "up")
            ip("-n", namespace, "link", "set", "lo", "up")
        password_file = Path(folder.name) / "password"
        password_file.write_text(PASSWORD + "\n")
        enter(f"/run/netns/{instrument}")
        listen = ["--listen", f"{INSTRUMENT}:0", "--http", f"{INSTRUMENT}:0"]
        servers.append(Server(listen + ["--http-password-file", str(password_file)], trace=True))
        servers.append(Server(listen))
        enter(f"/run/netns/{pc}")
        browser = Browser(Path(folder.name))
        yield {"guarded": servers[0], "read_only": servers[1], "browser": browser}
    finally:
        if browser is not None:
            browser.close()
        for server in servers:
            server.stop()
        enter_fd(original)
        os.close(original)
        for namespace in [pc, instrument]:
            subprocess.run(["ip", "netns", "del", namespace], capture_output=True, timeout=30)
        folder.cleanup()


def test_a_change_without_the_password_is_refused(lan: Dict[str, object]) -> None:
    server, browser = lan["guarded"], lan["browser"]
    assert isinstance(server, Server) and isinstance(browser, Browser)
    assert "which is not a loopback address" in server.log()
    with server.connect() as scpi:
        gain = scpi.query("CHAN2:GAIN?")
    browser.open(server.http_url + "control")
    browser.wait_for("document.getElementById('set-Y-gain')")
    assert browser.evaluate("document.getElementById('password-line').hidden") is False
    message = submit(browser, "set-Y-gain", "9.5")
    assert "password" in message and not message.startswith("Set:"), message
    browser.evaluate("document.getElementById('password').value = 'wrong'")
    assert "password" in submit(browser, "set-Y-gain", "9.5")
    browser.screenshot("control-lan-refused.png")
    with server.connect() as scpi:
        assert scpi.query("CHAN2:GAIN?") == gain
    browser.evaluate(f"document.getElementById('password').value = '{PASSWORD}'")
    assert submit(browser, "set-Y-gain", "9.5").startswith("Set:")
    with server.connect() as scpi:
        assert scpi.query("CHAN2:GAIN?") == "9.5"
        scpi.query("*RST;*OPC?")


def test_the_welcome_page_gives_the_lan_address(lan: Dict[str, object]) -> None:
    server, browser = lan["guarded"], lan["browser"]
    assert isinstance(server, Server) and isinstance(browser, Browser)
    browser.open(server.http_url)
    resources = browser.evaluate(
        "[...document.querySelectorAll('code.resource')].map((e) => e.textContent)")
    assert resources == [f"TCPIP::{INSTRUMENT}::{server.port}::SOCKET"]


def test_without_a_password_file_the_page_is_read_only(lan: Dict[str, object]) -> None:
    server, browser = lan["read_only"], lan["browser"]
    assert isinstance(server, Server) and isinstance(browser, Browser)
    assert "read-only" in server.log()
    browser.open(server.http_url + "control")
    browser.wait_for("document.getElementById('set-Y-gain')")
    assert browser.evaluate(
        "[...document.querySelectorAll('#settings input, #settings select, #settings button')]"
        ".every((e) => e.disabled)")
    browser.screenshot("control-lan-read-only.png")
    reply = post_form(server.http_url + "api/settings",
                      {"channel": "Y", "field": "gain", "value": "2", "password": ""})
    assert reply.status == 403 and "Read-only" in reply.json()["message"]
    with server.connect() as scpi:
        assert scpi.query("CHAN2:GAIN?") == "1.0"
