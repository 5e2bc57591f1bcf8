"""What the client tests share: the server as a process, and reading its
replies and error queue."""

from __future__ import annotations

import math
import os
import re
import selectors
import signal
import struct
import subprocess
import time
from pathlib import Path
from typing import Dict, List, Optional, Tuple

LISTENING = re.compile(r"Listening on (\S+):(\d+)\s*$")

# The error texts of SCPI-99 for the codes the server reports.
ERROR_TEXTS = {
    0: "No error",
    -100: "Command error",
    -102: "Syntax error",
    -108: "Parameter not allowed",
    -109: "Missing parameter",
    -113: "Undefined header",
    -114: "Header suffix out of range",
    -131: "Invalid suffix",
    -141: "Invalid character data",
    -222: "Data out of range",
    -240: "Hardware error",
    -350: "Queue overflow",
    -363: "Input buffer overrun",
}

# The bits of the event status register.
OPERATION_COMPLETE = 1
DEVICE_ERROR = 8
EXECUTION_ERROR = 16
COMMAND_ERROR = 32

# SCPI's not-a-number, the server's "no reading".
NO_READING = "9.91E+37"


class ServerProcess:
    """An Orvex-Server started on a free loopback port."""

    def __init__(self, process: subprocess.Popen[bytes], log: Path, trace: Optional[Path],
                 host: str, port: int) -> None:
        self.process = process
        self.log = log
        self.trace_file = trace
        self.host = host
        self.port = port
        self.ended_early = False

    @classmethod
    def start(cls, command: List[str], env: Dict[str, str], log: Path, trace: Optional[Path],
              timeout_s: float) -> "ServerProcess":
        with open(log, "wb") as errors:
            process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                       stderr=errors, env=env)
        assert process.stdout is not None
        # The start-up checks may report before the address.
        deadline = time.monotonic() + timeout_s
        match = None
        lines = []
        while match is None and time.monotonic() < deadline:
            line = _read_line(process, deadline - time.monotonic())
            if not line and process.poll() is not None:
                break
            lines.append(line)
            match = LISTENING.match(line)
        if not match:
            process.kill()
            process.wait()
            raise AssertionError(f"server printed {lines!r} but no address; "
                                 f"log: {log.read_text(errors='replace')}")
        return cls(process, log, trace, match.group(1), int(match.group(2)))

    @property
    def resource_name(self) -> str:
        return f"TCPIP0::{self.host}::{self.port}::SOCKET"

    def trace(self) -> List[str]:
        """The bus trace so far, one adapter call a line."""
        assert self.trace_file is not None, "this server runs without a bus trace"
        return [line for line in self.trace_file.read_text().splitlines()
                if line.startswith("Tarvish_")]

    def stop(self) -> int:
        """Ends the server with SIGTERM; its exit status. ended_early says
        whether it had ended before, by itself."""
        self.ended_early = self.process.poll() is not None
        if not self.ended_early:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self.process.stdout is not None:
            self.process.stdout.close()
        return self.process.returncode


def _read_line(process: subprocess.Popen[bytes], timeout_s: float) -> str:
    """The first line of the process's standard output, without its line end."""
    assert process.stdout is not None
    deadline = time.monotonic() + timeout_s
    selector = selectors.DefaultSelector()
    selector.register(process.stdout, selectors.EVENT_READ)
    data = b""
    fd = process.stdout.fileno()
    while b"\n" not in data:
        left = deadline - time.monotonic()
        if left <= 0 or not selector.select(left):
            break
        chunk = os.read(fd, 1)
        if not chunk:
            break
        data += chunk
    selector.close()
    return data.decode(errors="replace").rstrip("\r\n")


def parse_error(reply: str) -> Tuple[int, str]:
    """``-222,"Data out of range"`` as (-222, 'Data out of range')."""
    match = re.fullmatch(r'(-?\d+),"(.*)"', reply.strip())
    assert match, f"not an error queue entry: {reply!r}"
    return int(match.group(1)), match.group(2)


def next_error(visa) -> Tuple[int, str]:
    return parse_error(visa.query("SYSTem:ERRor?"))


def drain_errors(visa) -> List[int]:
    """Every code in the connection's error queue, oldest first."""
    codes = []
    while True:
        code, text = next_error(visa)
        if code == 0:
            assert text == "No error"
            return codes
        assert_error_text(code, text)
        codes.append(code)


def assert_error_text(code: int, text: str) -> None:
    """The SCPI-99 text of the code, perhaps followed by ';' and details."""
    standard = ERROR_TEXTS[code]
    assert text == standard or text.startswith(standard + ";"), (code, text)


def assert_no_errors(visa) -> None:
    assert drain_errors(visa) == []


def settle(visa) -> None:
    """Waits until every line sent before has been carried out."""
    assert visa.query("*OPC?") == "1"


def narrow(value: float) -> float:
    """The 32-bit float nearest to value."""
    result: float = struct.unpack("f", struct.pack("f", value))[0]
    return result


def significant_digits(text: str) -> int:
    mantissa = re.split("[eE]", text.lstrip("+-"))[0].replace(".", "")
    return max(len(mantissa.strip("0")), 1)


def assert_real(reply: str, expected: float) -> None:
    """A real reply: the 32-bit float expected, as its shortest decimal."""
    assert re.fullmatch(r"[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?", reply), reply
    value = float(reply)
    assert narrow(value) == narrow(expected), (reply, expected)
    shortest = min(digits for digits in range(1, 10)
                   if narrow(float(f"{narrow(expected):.{digits}g}")) == narrow(expected))
    assert significant_digits(reply) == shortest, (reply, shortest)


def close_to(reply: str, expected: float, tolerance: float) -> bool:
    value = float(reply)
    return math.isfinite(value) and abs(value - expected) <= tolerance
