"""lxi-tools, rpcinfo, pyvisa and avahi-browse as a lab runs them, against
both ways the core channel is found: the server's own portmapper, and the
system's rpcbind, with which the server registers while it runs. Discovery
by broadcast and by mDNS between two namespaces joined by a virtual cable,
one the lab PC and one the instrument; and port 111 held by something
else."""

from __future__ import annotations

import os
import re
import socket
import subprocess
import sys
import time
from typing import Iterator, List

import pytest

from rpc_client import Core
from server_process import Server

RPCINFO_CORE = re.compile(r"^\s*395183\s+1\s+tcp\s+(\d+)", re.MULTILINE)


def run(command: List[str], timeout: float = 30) -> str:
    result = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
    assert result.returncode == 0, (command, result.stdout, result.stderr)
    return result.stdout


def vxi11_server(arguments: List[str] = ["--listen", "127.0.0.1:0"], **kind: object) -> Server:
    return Server(list(arguments), vxi11=True, **kind)  # type: ignore[arg-type]


def stop_cleanly(server: Server) -> None:
    assert server.stop() == 0, server.log()[-2000:]


def pyvisa_identity(host: str) -> str:
    """*IDN? through pyvisa-py in a process of its own."""
    script = ("import pyvisa; i = pyvisa.ResourceManager('@py').open_resource("
              f"'TCPIP::{host}::INSTR'); print(i.query('*IDN?'), end='')")
    return run([sys.executable, "-W", "ignore", "-c", script])


def test_the_servers_own_portmapper_with_rpcinfo_lxi_and_pyvisa() -> None:
    server = vxi11_server()
    try:
        listing = run(["rpcinfo", "-p", "127.0.0.1"])
        assert RPCINFO_CORE.search(listing).group(1) == str(server.core_channels[0][1])
        assert re.search(r"100000\s+2\s+udp\s+111\s+portmapper", listing)
        assert "ready and waiting" in run(["rpcinfo", "-t", "127.0.0.1", "395183", "1"])
        assert run(["lxi", "scpi", "-a", "127.0.0.1", "*IDN?"]).startswith("Orvex,")
        assert pyvisa_identity("127.0.0.1").startswith("Orvex,")
    finally:
        stop_cleanly(server)


@pytest.fixture
def rpcbind() -> Iterator[subprocess.Popen[bytes]]:
    process = subprocess.Popen(["rpcbind", "-f"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while not os.path.exists("/run/rpcbind.sock"):
        assert process.poll() is None and time.monotonic() < deadline, "rpcbind did not start"
        time.sleep(0.05)
    try:
        yield process
    finally:
        process.terminate()
        process.wait(10)


def test_with_rpcbind_running_the_server_registers_and_unregisters(
        rpcbind: subprocess.Popen[bytes]) -> None:
    server = vxi11_server()
    try:
        server.wait_for_log("registered with the system's portmapper")
        assert "the server's portmapper" not in server.log()
        listing = run(["rpcinfo", "-p", "127.0.0.1"])
        assert RPCINFO_CORE.search(listing).group(1) == str(server.core_channels[0][1])
        assert "ready and waiting" in run(["rpcinfo", "-t", "127.0.0.1", "395183", "1"])
        assert run(["lxi", "scpi", "-a", "127.0.0.1", "*IDN?"]).startswith("Orvex,")
        assert pyvisa_identity("127.0.0.1").startswith("Orvex,")
    finally:
        stop_cleanly(server)
    assert not RPCINFO_CORE.search(run(["rpcinfo", "-p", "127.0.0.1"]))


def test_port_111_held_by_another_program_leaves_one_log_line() -> None:
    with socket.socket() as squatter:
        squatter.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        squatter.bind(("127.0.0.1", 111))
        squatter.listen()
        server = vxi11_server()
        try:
            server.wait_for_log("VXI-11 clients must be given the core channel's port")
            assert server.log().count("port 111") == 1
            # Clients that take the core channel's port still reach it.
            host, port = server.core_channels[0]
            with Core(host, port) as core:
                _, link, _, _ = core.create_link()
                assert core.query(link, "*IDN?").startswith("Orvex,")
        finally:
            stop_cleanly(server)


@pytest.fixture
def lab() -> Iterator[tuple[str, str]]:
    """Two namespaces on one virtual cable: (lab PC, instrument)."""
    pc, instrument = f"orvex-pc-{os.getpid()}", f"orvex-inst-{os.getpid()}"
    steps = [
        ["ip", "netns", "add", pc], ["ip", "netns", "add", instrument],
        ["ip", "link", "add", "v-pc", "type", "veth", "peer", "name", "v-inst"],
        ["ip", "link", "set", "v-pc", "netns", pc],
        ["ip", "link", "set", "v-inst", "netns", instrument],
        ["ip", "-n", pc, "addr", "add", "192.0.2.20/24", "brd", "+", "dev", "v-pc"],
        ["ip", "-n", instrument, "addr", "add", "192.0.2.10/24", "brd", "+", "dev", "v-inst"],
    ]
    for space, device in ((pc, "v-pc"), (instrument, "v-inst")):
        steps += [["ip", "-n", space, "link", "set", device, "up"],
                  ["ip", "-n", space, "link", "set", "lo", "up"]]
    try:
        for step in steps:
            run(step)
        yield pc, instrument
    finally:
        for space in (pc, instrument):
            subprocess.run(["ip", "netns", "del", space], capture_output=True)


def server_in(namespace: str, arguments: List[str]) -> Server:
    server_command = os.environ.get("ORVEX_SERVER", "")
    assert server_command
    os.environ["ORVEX_SERVER"] = f"ip netns exec {namespace} {server_command}"
    try:
        return vxi11_server(arguments)
    finally:
        os.environ["ORVEX_SERVER"] = server_command


# A D-Bus system bus and an Avahi daemon in the /run of the shell's mount
# namespace.
START_AVAHI = "mkdir -p /run/dbus && dbus-daemon --system --fork && avahi-daemon -D"
STOP_AVAHI = "avahi-daemon -k; kill $(cat /run/dbus/pid) 2>/dev/null; :"


def test_lxi_discover_finds_the_server_on_the_lan_and_pyvisa_opens_it(
        lab: tuple[str, str]) -> None:
    pc, instrument = lab
    server = server_in(instrument, ["--listen", "192.0.2.10:5025", "--no-advertise"])
    try:
        found = run(["ip", "netns", "exec", pc, "lxi", "discover", "-t", "1"], timeout=60)
        assert re.search(r'Found "Orvex,[^"]*" on address 192\.0\.2\.10', found), found
        assert run(["ip", "netns", "exec", pc, sys.executable, "-W", "ignore", "-c",
                    "import pyvisa; print(pyvisa.ResourceManager('@py').open_resource("
                    "'TCPIP::192.0.2.10::INSTR').query('*IDN?'), end='')"]).startswith("Orvex,")
        assert "not a loopback address" in server.log()
    finally:
        stop_cleanly(server)


def test_mdns_browsing_on_the_lan_sees_both_services_with_the_lxi_keys(
        lab: tuple[str, str]) -> None:
    pc, instrument = lab
    # The instrument's daemon in this test's /run, the PC's in one of its own.
    run(["ip", "netns", "exec", instrument, "sh", "-c", START_AVAHI])
    try:
        server = server_in(instrument, ["--listen", "192.0.2.10:5025"])
        try:
            server.wait_for_log("advertised over mDNS")
            browse = (f"mount -t tmpfs tmpfs /run && {START_AVAHI} && "
                      # Until both services are resolved, for at most about 30 s.
                      "for i in $(seq 60); do "
                      "seen=$(avahi-browse -rpt _vxi-11._tcp; avahi-browse -rpt _scpi-raw._tcp); "
                      "[ $(printf '%s\\n' \"$seen\" | grep -c '^=;.*;IPv4;') -lt 2 ] || break; "
                      "sleep 0.3; done; printf '%s\\n' \"$seen\" | grep '^='; " + STOP_AVAHI)
            seen = run(["ip", "netns", "exec", pc, "unshare", "-m", "--propagation", "private",
                        "sh", "-c", browse], timeout=60)
            entries = [line.split(";") for line in seen.splitlines()]
            services = {entry[4]: entry for entry in entries if entry[2] == "IPv4"}
            assert set(services) == {"_vxi-11._tcp", "_scpi-raw._tcp"}, repr(seen)
            vxi11, raw = services["_vxi-11._tcp"], services["_scpi-raw._tcp"]
            assert (raw[7], raw[8]) == ("192.0.2.10", "5025")
            assert (vxi11[7], vxi11[8]) == ("192.0.2.10", str(server.core_channels[0][1]))
            for entry in (raw, vxi11):
                assert entry[3].replace("\\032", " ").startswith("Orvex two-channel signal module ")
                txt = entry[9]
                for key in ('"txtvers=1"', '"Manufacturer=Orvex"',
                            '"Model=Orvex two-channel signal module"', '"SerialNumber=',
                            '"FirmwareVersion='):
                    assert key in txt, txt
        finally:
            stop_cleanly(server)
    finally:
        run(["ip", "netns", "exec", instrument, "sh", "-c", STOP_AVAHI])


def test_without_an_mdns_daemon_one_log_line_and_the_server_runs_on(
        lab: tuple[str, str]) -> None:
    pc, instrument = lab
    server = server_in(instrument, ["--listen", "192.0.2.10:5025"])
    try:
        server.wait_for_log("not advertised over mDNS")
        assert server.log().count("mDNS") == 1
        assert run(["ip", "netns", "exec", pc, "lxi", "scpi", "-a", "192.0.2.10",
                    "*IDN?"]).startswith("Orvex,")
    finally:
        stop_cleanly(server)
