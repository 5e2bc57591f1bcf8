"""Round trips of one query through pyvisa (pure-Python backend) against
Orvex-Server on 127.0.0.1; prints "RESULT visa_round_trips_per_s N".

Usage: python3 bench/server_visa.py PORT
"""

import statistics
import sys
import time

import pyvisa

ROUNDS = 5
ROUND_SECONDS = 1.0


def rate(resource, expected):
    count = 0
    start = time.perf_counter()
    end = start + ROUND_SECONDS
    now = start
    while now < end:
        if resource.query("CHAN1:GAIN?") != expected:
            raise SystemExit("unexpected reply")
        count += 1
        now = time.perf_counter()
    return count / (now - start)


def main():
    manager = pyvisa.ResourceManager("@py")
    resource = manager.open_resource(f"TCPIP0::127.0.0.1::{sys.argv[1]}::SOCKET",
                                     read_termination="\n", write_termination="\n", timeout=5000)
    expected = resource.query("CHAN1:GAIN?")
    rates = [rate(resource, expected) for _ in range(ROUNDS)]
    print(f"RESULT visa_round_trips_per_s {statistics.median(rates):.6g}", flush=True)
    resource.close()
    manager.close()


if __name__ == "__main__":
    main()
