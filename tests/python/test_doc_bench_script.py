"""The documented bench script runs as shown over the simulated module."""

import re
from pathlib import Path

from support import run

PAGE = Path(__file__).resolve().parent.parent.parent / "docs" / "python.md"


def _bench_script() -> str:
    return re.search(r"```python\n(.*?)```", PAGE.read_text(), re.S).group(1)


def test_the_bench_script_prints_the_measured_amplitude_and_five_readings():
    done = run(["-c", _bench_script()])
    assert (done.returncode, done.stderr) == (0, "")
    lines = done.stdout.splitlines()
    assert len(lines) == 6
    assert re.fullmatch(r"measured: 2\.(49\d|50\d) V", lines[0])
    assert all(re.fullmatch(r"\d+\.\d{3} s +2\.(49\d|50\d) V", line) for line in lines[1:])
