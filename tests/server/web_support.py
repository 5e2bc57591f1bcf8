"""The web side's tests: plain HTTP requests, the real tools (promtool,
xmllint, Prometheus), and Debian's Chromium driven through its DevTools
protocol (python3-websocket).

Screenshots go to ORVEX_TEST_ARTEFACTS (the build's tests/server/artefacts),
or to a temporary folder, and the test's output names them.
"""

from __future__ import annotations

import base64
import http.client
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.parse
from pathlib import Path
from typing import Any, Dict, List, Optional, Tuple

from server_process import TIMEOUT_S

CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                  "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync"]


def artefacts() -> Path:
    folder = Path(os.environ.get("ORVEX_TEST_ARTEFACTS") or
                  Path(tempfile.gettempdir()) / "orvex-web-artefacts")
    folder.mkdir(parents=True, exist_ok=True)
    return folder


class Reply:
    def __init__(self, status: int, headers: Dict[str, str], body: bytes) -> None:
        self.status = status
        self.headers = headers
        self.body = body

    @property
    def text(self) -> str:
        return self.body.decode()

    def json(self) -> Any:
        return json.loads(self.body)


def request(url: str, method: str = "GET", body: Optional[bytes] = None,
            headers: Optional[Dict[str, str]] = None) -> Reply:
    parts = urllib.parse.urlsplit(url)
    connection = http.client.HTTPConnection(parts.hostname, parts.port, timeout=TIMEOUT_S)
    try:
        target = parts.path + (f"?{parts.query}" if parts.query else "")
        connection.request(method, target or "/", body=body, headers=headers or {})
        response = connection.getresponse()
        return Reply(response.status, {k.lower(): v for k, v in response.getheaders()},
                     response.read())
    finally:
        connection.close()


def post_form(url: str, fields: Dict[str, str]) -> Reply:
    return request(url, "POST", urllib.parse.urlencode(fields).encode(),
                   {"Content-Type": "application/x-www-form-urlencoded"})


def event_samples(url: str, count: int) -> List[Dict[str, Any]]:
    """The first count samples of the event stream."""
    parts = urllib.parse.urlsplit(url)
    connection = http.client.HTTPConnection(parts.hostname, parts.port, timeout=TIMEOUT_S)
    try:
        connection.request("GET", "/events")
        response = connection.getresponse()
        assert response.status == 200
        assert response.getheader("Content-Type") == "text/event-stream"
        samples: List[Dict[str, Any]] = []
        while len(samples) < count:
            line = response.readline()
            assert line, "the event stream ended"
            if line.startswith(b"data: "):
                samples += json.loads(line[6:])
        return samples
    finally:
        connection.close()


class Browser:
    """Headless Chromium with a fresh profile, one page driven over DevTools."""

    def __init__(self, folder: Path) -> None:
        import websocket  # Debian's python3-websocket

        self.profile = folder / "chromium-profile"
        self.profile.mkdir(parents=True)
        self.log = open(folder / "chromium.log", "wb")
        self.process = subprocess.Popen(
            ["chromium", *CHROMIUM_FLAGS, f"--user-data-dir={self.profile}",
             "--remote-debugging-port=0", "--window-size=1280,1000", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        port_file = self.profile / "DevToolsActivePort"
        deadline = time.monotonic() + 60
        while not port_file.exists() or not port_file.read_text().strip():
            assert self.process.poll() is None, "Chromium ended at its start"
            assert time.monotonic() < deadline, "Chromium gave no DevTools port"
            time.sleep(0.1)
        port = int(port_file.read_text().split()[0])
        targets = json.loads(request(f"http://127.0.0.1:{port}/json/list").body)
        page = next(t for t in targets if t["type"] == "page")
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60,
                                                  suppress_origin=True)
        self.next_id = 0
        self.call("Page.enable")
        self.call("Runtime.enable")

    def call(self, method: str, **params: Any) -> Dict[str, Any]:
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                assert "error" not in message, f"{method}: {message['error']}"
                return message["result"]

    def evaluate(self, expression: str) -> Any:
        result = self.call("Runtime.evaluate", expression=expression, awaitPromise=True,
                           returnByValue=True)
        assert "exceptionDetails" not in result, f"{expression}: {result['exceptionDetails']}"
        return result["result"].get("value")

    def wait_for(self, expression: str, timeout_s: float = TIMEOUT_S) -> Any:
        deadline = time.monotonic() + timeout_s
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            assert time.monotonic() < deadline, f"never true: {expression}"
            time.sleep(0.1)

    def open(self, url: str) -> None:
        self.call("Page.navigate", url=url)
        self.wait_for(f"location.href === {json.dumps(url)} && document.readyState === 'complete'")

    def viewport(self, width: int, height: int, mobile: bool = False) -> None:
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=1, mobile=mobile)

    def screenshot(self, name: str) -> Path:
        path = artefacts() / name
        shot = self.call("Page.captureScreenshot", format="png", captureBeyondViewport=True)
        path.write_bytes(base64.b64decode(shot["data"]))
        print(f"screenshot: {path}")
        return path

    def close(self) -> None:
        try:
            self.call("Browser.close")
        except Exception:  # the browser may be gone already
            pass
        self.socket.close()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)


def trace_sends(lines: List[str]) -> List[str]:
    """The adapter trace's sends to the module."""
    return [line for line in lines if line.startswith("Tarvish_Send")]


def settled(read: Any, timeout_s: float = TIMEOUT_S, pause_s: float = 0.5) -> Tuple[int, int]:
    """Waits until read() (a length) stays the same over a pause."""
    deadline = time.monotonic() + timeout_s
    before = read()
    while True:
        time.sleep(pause_s)
        after = read()
        if after == before:
            return before, after
        assert time.monotonic() < deadline, "the trace kept growing"
        before = after
