"""The documented examples of driving the server from Python run as shown."""

from __future__ import annotations

import os
import re
import subprocess
import sys
from pathlib import Path

import pytest

PAGE = Path(__file__).resolve().parents[3] / "docs" / "server.md"
SECTION = "\n## Driving Orvex-Server from Python\n"


def _examples() -> list:
    text = PAGE.read_text()
    if SECTION not in text:
        pytest.fail("docs/server.md has no section on driving the server from Python")
    section = text.split(SECTION, 1)[1].split("\n## ", 1)[0]
    return re.findall(r"```python\n(.*?)```", section, re.S)


def _run(script: str, server) -> subprocess.CompletedProcess:
    script = script.replace("TCPIP0::127.0.0.1::5025::SOCKET", server.resource_name)
    return subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                          timeout=120, env=dict(os.environ, PYTHONWARNINGS="ignore"))


@pytest.mark.usefixtures("restore")
def test_the_pyvisa_example(server):
    done = _run(_examples()[0], server)
    assert (done.returncode, done.stderr) == (0, "")
    lines = done.stdout.splitlines()
    assert lines[0] == "Orvex,Orvex two-channel signal module,4711,1-05 Nov 27 2026"
    assert re.fullmatch(r"2\.(49\d|50\d);2\d\.\d+", lines[1]), lines[1]
    assert lines[2:] == ['0,"No error"']


@pytest.mark.usefixtures("restore")
def test_the_pymeasure_example(server):
    done = _run(_examples()[1], server)
    assert (done.returncode, done.stderr) == (0, "")
    lines = done.stdout.splitlines()
    assert len(lines) == 3
    assert re.fullmatch(r"measured: 1\.(49\d|50\d) V", lines[0]), lines[0]
    assert lines[1] == "LPF: Alpha 219, 252.10 Hz, damping 0.87"
    assert lines[2] == "refused: desired amplitude must be from 0 V to below 5 V, not 7"
