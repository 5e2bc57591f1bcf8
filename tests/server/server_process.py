"""The real Orvex-Server as the raw-socket tests run it: started on a free
loopback port over the simulated module, and spoken to byte for byte.

The command comes from ORVEX_SERVER (split like a shell line), so the same
tests drive the Windows program under Wine; ORVEX_SERVER_DRIVE then names the
drive that holds this machine's root, for the paths handed to it.
"""

from __future__ import annotations

import os
import re
import selectors
import shlex
import signal
import socket
import subprocess
import tempfile
import time
from pathlib import Path
from typing import Dict, List, Optional

REPOSITORY = Path(__file__).resolve().parents[2]
LISTENING = re.compile(r"Listening on (\S+):(\d+)$")
CORE_CHANNEL = re.compile(r"VXI-11 core channel on (\S+):(\d+)$")
HTTP_ON = re.compile(r"HTTP on (http://\S+:\d+/)$")
UNDER_WINE = bool(os.environ.get("ORVEX_SERVER_DRIVE"))
# How long a reply may take; Wine on a busy machine is slow.
TIMEOUT_S = 30.0 if UNDER_WINE else 10.0


def server_command() -> List[str]:
    command = os.environ.get("ORVEX_SERVER")
    if command:
        return shlex.split(command)
    return [str(REPOSITORY / "build" / "bin" / "Orvex-Server")]


def console_command() -> List[str]:
    """Orvex-Test, from the server's folder."""
    command = server_command()
    program = Path(command[-1])
    return command[:-1] + [str(program.with_name(program.name.replace("Orvex-Server",
                                                                       "Orvex-Test")))]


def host_path(path: Path) -> str:
    drive = os.environ.get("ORVEX_SERVER_DRIVE", "")
    return f"{drive}{path}" if drive else str(path)


def adapter_environment(variables: Optional[Dict[str, str]] = None) -> Dict[str, str]:
    env = {k: v for k, v in os.environ.items() if not k.startswith("TARVISH_")}
    env.update(variables or {})
    return env


def run_program(command: List[str], variables: Optional[Dict[str, str]] = None,
                stdin: bytes = b"") -> subprocess.CompletedProcess[bytes]:
    """A program run to its end; standard output with LF line ends."""
    result = subprocess.run(command, input=stdin, capture_output=True,
                            env=adapter_environment(variables), timeout=TIMEOUT_S * 3)
    result.stdout = result.stdout.replace(b"\r\n", b"\n")
    return result


class Server:
    """A running server; stop() ends it and returns its exit status."""

    def __init__(self, arguments: Optional[List[str]] = None,
                 variables: Optional[Dict[str, str]] = None, trace: bool = False,
                 vxi11: bool = False) -> None:
        self.folder = Path(tempfile.mkdtemp(prefix="orvex-server-"))
        self.log_file = self.folder / "server.log"
        self.trace_file: Optional[Path] = None
        variables = dict(variables or {})
        if trace:
            self.trace_file = self.folder / "bus.trace"
            self.trace_file.touch()
            variables["TARVISH_TRACE"] = host_path(self.trace_file)
        arguments = arguments if arguments is not None else ["--listen", "127.0.0.1:0"]
        # VXI-11 only where a test asks for it: its portmapper would take
        # port 111 from tests that run beside it.
        if not vxi11:
            arguments = arguments + ["--no-vxi11"]
        # Tests run side by side: no server of theirs takes the default HTTP
        # port; those that test the pages give an address of their own.
        if "--http" not in arguments and "--no-http" not in arguments:
            arguments = arguments + ["--no-http"]
        with open(self.log_file, "wb") as log:
            self.process = subprocess.Popen(server_command() + arguments,
                                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                            stderr=log, env=adapter_environment(variables))
        self.output: List[str] = []
        self.addresses: List[tuple[str, int]] = []
        self.core_channels: List[tuple[str, int]] = []
        self.http_url = ""  # "http://HOST:PORT/" with --http
        wanted = sum(1 for a in arguments if a == "--listen") or 1
        hosts = len({a for i, a in enumerate(arguments[1:]) if arguments[i] == "--listen"}) or 1
        deadline = time.monotonic() + TIMEOUT_S * 3
        while (len(self.addresses) < wanted or (vxi11 and len(self.core_channels) < hosts)
               or ("--http" in arguments and not self.http_url)):
            line = self._line(deadline)
            if line is None:
                raise AssertionError(f"no address from the server: {self.output!r}, "
                                     f"log {self.log()!r}")
            self.output.append(line)
            match = LISTENING.match(line)
            if match:
                self.addresses.append((match.group(1).strip("[]"), int(match.group(2))))
            match = CORE_CHANNEL.match(line)
            if match:
                self.core_channels.append((match.group(1).strip("[]"), int(match.group(2))))
            match = HTTP_ON.match(line)
            if match:
                self.http_url = match.group(1)

    @property
    def port(self) -> int:
        return self.addresses[0][1]

    def _line(self, deadline: float) -> Optional[str]:
        assert self.process.stdout is not None
        selector = selectors.DefaultSelector()
        selector.register(self.process.stdout, selectors.EVENT_READ)
        data = b""
        try:
            while not data.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not selector.select(left):
                    return None
                byte = os.read(self.process.stdout.fileno(), 1)
                if not byte:
                    return None
                data += byte
        finally:
            selector.close()
        return data.decode().rstrip("\r\n")

    def connect(self, index: int = 0) -> "Connection":
        host, port = self.addresses[index]
        return Connection(socket.create_connection((host, port), timeout=TIMEOUT_S))

    def log(self) -> str:
        return self.log_file.read_text(errors="replace")

    def wait_for_log(self, text: str, count: int = 1) -> None:
        """Waits until the log holds text count times."""
        deadline = time.monotonic() + TIMEOUT_S
        while self.log().count(text) < count:
            assert time.monotonic() < deadline, f"no {text!r} in the log: {self.log()!r}"
            time.sleep(0.02)

    def trace(self) -> List[str]:
        assert self.trace_file is not None
        return [line for line in self.trace_file.read_text().splitlines()
                if line.startswith("Tarvish_")]

    def stop(self, how: int = signal.SIGTERM) -> int:
        if self.process.poll() is None:
            self.process.send_signal(how)
            try:
                self.process.wait(timeout=TIMEOUT_S)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
                raise
        assert self.process.stdout is not None
        self.process.stdout.close()
        return self.process.returncode

    def __enter__(self) -> "Server":
        return self

    def __exit__(self, *_: object) -> None:
        self.stop()


class Connection:
    """A raw TCP connection: bytes out, reply lines in."""

    def __init__(self, sock: socket.socket) -> None:
        self.sock = sock
        self.pending = b""

    def send(self, data: bytes) -> None:
        self.sock.sendall(data)

    def line(self) -> bytes:
        """The next reply line, with its LF."""
        while b"\n" not in self.pending:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise AssertionError(f"connection closed; pending {self.pending!r}")
            self.pending += chunk
        end = self.pending.index(b"\n") + 1
        line, self.pending = self.pending[:end], self.pending[end:]
        return line

    def query(self, text: str) -> str:
        self.send(text.encode() + b"\n")
        return self.line().decode().rstrip("\n")

    def errors(self) -> List[int]:
        """Every code in the error queue, oldest first."""
        codes = []
        while True:
            code = int(self.query("SYST:ERR?").split(",")[0])
            if code == 0:
                return codes
            codes.append(code)

    def nothing_pending(self) -> bool:
        """No byte arrives before the reply to a marker query."""
        return self.query("*OPC?") == "1" and self.pending == b""

    def closed_by_peer(self) -> bool:
        try:
            return self.sock.recv(1) == b""
        except ConnectionResetError:
            return True

    def close(self) -> None:
        self.sock.close()

    def __enter__(self) -> "Connection":
        return self

    def __exit__(self, *_: object) -> None:
        self.close()
