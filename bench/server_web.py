"""The web side of Orvex-Server over the simulated module on loopback: the
server's CPU time while one and then ten viewers take the live readings
(event-stream clients, as the control page opens it; the drawing is the
browser's work, not the server's), and a /metrics scrape's time and the
adapter calls it makes (from the adapter trace). Prints RESULT lines.

Usage: server_web.py PATH/TO/Orvex-Server
"""

from __future__ import annotations

import http.client
import os
import re
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path
from typing import List

MEASURE_S = 10.0


def cpu_seconds(pid: int) -> float:
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def viewer(host: str, port: int, stop: threading.Event, counts: List[int]) -> None:
    connection = http.client.HTTPConnection(host, port, timeout=30)
    connection.request("GET", "/events")
    response = connection.getresponse()
    events = 0
    while not stop.is_set():
        line = response.readline()
        if not line:
            break
        events += line.startswith(b"data: ")
    counts.append(events)
    connection.close()


def main() -> int:
    program = sys.argv[1]
    folder = Path(tempfile.mkdtemp(prefix="orvex-web-bench-"))
    trace = folder / "bus.trace"
    trace.touch()
    env = {k: v for k, v in os.environ.items() if not k.startswith("TARVISH_")}
    env["TARVISH_TRACE"] = str(trace)
    server = subprocess.Popen([program, "--listen", "127.0.0.1:0", "--http", "127.0.0.1:0", "--no-vxi11"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    try:
        assert server.stdout is not None
        url = ""
        while not url:
            line = server.stdout.readline().decode()
            assert line, "the server ended"
            match = re.match(r"HTTP on http://(\S+):(\d+)/", line)
            if match:
                host, port = match.group(1), int(match.group(2))
                url = line
        for viewers in (1, 10):
            stop = threading.Event()
            counts: List[int] = []
            threads = [threading.Thread(target=viewer, args=(host, port, stop, counts))
                       for _ in range(viewers)]
            for thread in threads:
                thread.start()
            time.sleep(1.0)
            before = cpu_seconds(server.pid)
            time.sleep(MEASURE_S)
            used = cpu_seconds(server.pid) - before
            stop.set()
            for thread in threads:
                thread.join()
            rate = statistics.mean(counts) / (MEASURE_S + 1.0)
            print(f"{viewers} viewer(s): {used:.3f} s CPU in {MEASURE_S:.0f} s, "
                  f"{rate:.1f} updates/s each")
            print(f"RESULT web_viewers_{viewers}_percent {100 * used / MEASURE_S:.3f}")
            print(f"RESULT web_viewers_{viewers}_rate {rate:.2f}")
            time.sleep(1.0)

        times = []
        calls = []
        for _ in range(50):
            lines = len(trace.read_text().splitlines())
            start = time.perf_counter()
            connection = http.client.HTTPConnection(host, port, timeout=30)
            connection.request("GET", "/metrics")
            body = connection.getresponse().read()
            times.append(time.perf_counter() - start)
            connection.close()
            assert b"orvex_module_present" in body
            new = trace.read_text().splitlines()[lines:]
            calls.append(sum(1 for line in new if line.startswith("Tarvish_")))
        print(f"/metrics: median {statistics.median(times) * 1000:.3f} ms, "
              f"{statistics.median(calls)} adapter calls")
        print(f"RESULT web_scrape_ms {statistics.median(times) * 1000:.3f}")
        print(f"RESULT web_scrape_adapter_calls {statistics.median(calls):.0f}")
    finally:
        server.terminate()
        server.wait(timeout=30)
    return 0


if __name__ == "__main__":
    sys.exit(main())
