"""A real Prometheus (Debian's) on loopback, with its own configuration and
data folder, scrapes /metrics; its query API returns the module's
temperature and supplies as MEAS:TEMP? and MEAS:SUPP? give them."""

from __future__ import annotations

import json
import socket
import subprocess
import tempfile
import time
import urllib.parse
from pathlib import Path
from typing import Iterator, Optional

import pytest

from server_process import Server
from web_support import request


def free_port() -> int:
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        return int(sock.getsockname()[1])


@pytest.fixture(scope="module")
def scraped() -> Iterator[tuple[Server, str]]:
    with Server(["--listen", "127.0.0.1:0", "--http", "127.0.0.1:0"]) as server, \
            tempfile.TemporaryDirectory(prefix="orvex-prometheus-") as folder:
        target = urllib.parse.urlsplit(server.http_url).netloc
        config = Path(folder) / "prometheus.yml"
        config.write_text(f"""global:
  scrape_interval: 1s
scrape_configs:
  - job_name: orvex
    static_configs:
      - targets: ['{target}']
""")
        port = free_port()
        with open(Path(folder) / "prometheus.log", "wb") as log:
            prometheus = subprocess.Popen(
                ["prometheus", f"--config.file={config}", f"--storage.tsdb.path={folder}/data",
                 f"--web.listen-address=127.0.0.1:{port}"],
                stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        try:
            yield server, f"http://127.0.0.1:{port}/"
        finally:
            prometheus.terminate()
            prometheus.wait(timeout=30)


def query(api: str, expression: str) -> Optional[float]:
    try:
        reply = request(api + "api/v1/query?" + urllib.parse.urlencode({"query": expression}))
    except OSError:
        return None
    if reply.status != 200:
        return None
    result = json.loads(reply.body)["data"]["result"]
    return float(result[0]["value"][1]) if result else None


def test_prometheus_reads_the_temperature_and_supplies(scraped: tuple[Server, str]) -> None:
    server, api = scraped
    deadline = time.monotonic() + 60
    while query(api, 'up{job="orvex"}') != 1.0:
        assert time.monotonic() < deadline, "Prometheus did not scrape the server"
        time.sleep(0.5)
    with server.connect() as scpi:
        slot = scpi.query("SYST:SLOT?")
        temperature = float(scpi.query("MEAS:TEMP?"))
        five, three = (float(v) for v in scpi.query("MEAS:SUPP?").split(","))
    measured = {
        f'orvex_module_temperature_celsius{{slot="{slot}"}}': (temperature, 0.5),
        f'orvex_module_supply_volts{{slot="{slot}",supply="5V"}}': (five, 0.05),
        f'orvex_module_supply_volts{{slot="{slot}",supply="3.3V"}}': (three, 0.05),
        f'orvex_module_present{{slot="{slot}"}}': (1.0, 0),
    }
    for expression, (expected, noise) in measured.items():
        value = query(api, expression)
        assert value is not None and abs(value - expected) <= noise, (expression, value)
    assert (query(api, "orvex_server_commands_total") or 0) > 0
