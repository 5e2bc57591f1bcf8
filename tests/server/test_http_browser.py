"""The pages in a real browser: headless Chromium (one for the whole file)
against the server on loopback. Each page's screenshot is kept as an
artefact."""

from __future__ import annotations

import json
import tempfile
import time
from pathlib import Path
from typing import Iterator

import pytest

from server_process import Server
from web_support import Browser, request, settled, trace_sends


@pytest.fixture(scope="module")
def web() -> Iterator[Server]:
    with Server(["--listen", "127.0.0.1:0", "--http", "127.0.0.1:0"], trace=True) as running:
        yield running


@pytest.fixture(scope="module")
def browser() -> Iterator[Browser]:
    with tempfile.TemporaryDirectory(prefix="orvex-chromium-") as folder:
        running = Browser(Path(folder))
        try:
            yield running
        finally:
            running.close()


def test_the_welcome_page_shows_idn_and_the_resource_strings(web: Server,
                                                             browser: Browser) -> None:
    browser.viewport(1280, 900)
    browser.open(web.http_url)
    assert browser.evaluate("document.title") == "Orvex module"
    identity = browser.evaluate("document.querySelector('table.identity').innerText")
    with web.connect() as scpi:
        for field in scpi.query("*IDN?").split(","):
            assert field in identity
    resources = browser.evaluate(
        "[...document.querySelectorAll('code.resource')].map((e) => e.textContent)")
    assert resources == [f"TCPIP::127.0.0.1::{web.port}::SOCKET"]
    browser.screenshot("welcome.png")
    # A phone's width: nothing wider than the screen.
    browser.viewport(390, 844, mobile=True)
    browser.open(web.http_url)
    assert browser.evaluate("document.documentElement.scrollWidth") <= 390
    browser.screenshot("welcome-phone.png")
    browser.viewport(1280, 900)


def test_the_plots_data_grow_while_the_page_is_open(web: Server, browser: Browser) -> None:
    browser.open(web.http_url + "control")
    browser.wait_for("Number(document.getElementById('samples').textContent) >= 3")
    first = int(browser.evaluate("document.getElementById('samples').textContent"))
    time.sleep(1.2)
    later = int(browser.evaluate("document.getElementById('samples').textContent"))
    assert later >= first + 5
    assert browser.evaluate("document.querySelectorAll('.uplot canvas').length") == 3
    browser.screenshot("control.png")


def submit(browser: Browser, form: str, value: str) -> str:
    """Enters a value into a settings form and returns the page's message."""
    browser.evaluate("document.getElementById('message').textContent = ''")
    browser.evaluate(f"""(() => {{
        const form = document.getElementById({json.dumps(form)});
        form.querySelector('[name=value]').value = {json.dumps(value)};
        form.requestSubmit();
    }})()""")
    return str(browser.wait_for("document.getElementById('message').textContent"))


def test_channel_ys_gain_set_on_the_page_is_read_back_over_scpi(web: Server,
                                                                 browser: Browser) -> None:
    browser.open(web.http_url + "control")
    browser.wait_for("document.getElementById('set-Y-gain')")
    message = submit(browser, "set-Y-gain", "7.5")
    assert message.startswith("Set:"), message
    with web.connect() as scpi:
        assert scpi.query("CHAN2:GAIN?") == "7.5"
        assert scpi.query("CHAN1:GAIN?") != "7.5"
    browser.wait_for("document.getElementById('set-Y-gain-value').value === '7.5'")


def test_an_out_of_range_entry_shows_the_range_message_and_sends_nothing(
        web: Server, browser: Browser) -> None:
    browser.open(web.http_url + "control")
    browser.wait_for("document.getElementById('set-Y-gain')")
    with web.connect() as scpi:
        gain = scpi.query("CHAN2:GAIN?")
    expected = next(f["message"] for f in request(web.http_url + "api/settings").json()["fields"]
                    if f["id"] == "gain")
    # The live readings stopped, so that the trace shows any send at all.
    browser.evaluate("window.orvexEvents.close()")
    settled(lambda: len(web.trace()))
    before = len(web.trace())
    for value in ["256", "-1", "abc", ""]:
        assert submit(browser, "set-Y-gain", value) == expected
    browser.screenshot("control-out-of-range.png")
    assert trace_sends(web.trace()[before:]) == []
    with web.connect() as scpi:
        assert scpi.query("CHAN2:GAIN?") == gain


def test_amplitude_control_settles_on_the_plot(web: Server, browser: Browser) -> None:
    with web.connect() as scpi:
        scpi.query("CHAN1:MODE OFF;:CHAN2:MODE OFF;:CHAN1:AMPL 2.5;:CHAN2:AMPL 1.5;*OPC?")
    browser.open(web.http_url + "control")
    browser.evaluate("document.getElementById('span').value = '30'")
    browser.wait_for("Number(document.getElementById('samples').textContent) >= 10")
    assert submit(browser, "set-X-mode", "CONT").startswith("Set:")
    assert submit(browser, "set-Y-mode", "CONT").startswith("Set:")
    browser.wait_for("data.x.length > 10 && Math.abs(data.x[data.x.length - 1] - 2.5) < 0.05 && "
                     "Math.abs(data.y[data.y.length - 1] - 1.5) < 0.05")
    time.sleep(3)
    browser.screenshot("control-amplitude-settling.png")
    with web.connect() as scpi:
        assert abs(float(scpi.query("CHAN1:AMPL:MEAS?")) - 2.5) < 0.05
        scpi.query("*RST;*OPC?")
