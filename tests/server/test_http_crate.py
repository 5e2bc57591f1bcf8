"""The web side over a crate of three simulated modules (slots 0, 3 and 7):
the welcome page and the metrics show each module, and a page for one slot
changes and reads that module and no other."""

from __future__ import annotations

import json
import re
import urllib.request
from typing import Iterator

import pytest

from server_process import Server
from web_support import post_form, request

CRATE = {"TARVISH_MODULE_SLOT": "0,3,7"}


@pytest.fixture(scope="module")
def crate() -> Iterator[Server]:
    with Server(["--listen", "127.0.0.1:0", "--http", "127.0.0.1:0"], variables=CRATE,
                trace=True) as running:
        yield running


def test_the_welcome_page_shows_every_module(crate: Server) -> None:
    page = request(crate.http_url).text
    tables = re.findall(r'<table id="slot-(\d+)" class="identity">', page)
    assert tables == ["0", "3", "7"]
    assert page.count("<td>present</td>") == 3
    assert '<a href="/control?slot=7">' in page


def test_the_metrics_have_a_series_per_module(crate: Server) -> None:
    text = request(crate.http_url + "metrics").text
    for slot in ["0", "3", "7"]:
        assert f'orvex_module_present{{slot="{slot}"}} 1\n' in text
        assert f'orvex_module_temperature_celsius{{slot="{slot}"}} ' in text
    assert 'slot="1"' not in text
    with crate.connect() as scpi:
        assert scpi.query("SYST:SLOT 3;:CHAN1:AMPL 2.25;*OPC?") == "1"
    text = request(crate.http_url + "metrics").text
    assert 'orvex_channel_amplitude_desired_volts{slot="3",channel="X"} 2.25\n' in text
    assert 'orvex_channel_amplitude_desired_volts{slot="7",channel="X"} 1.0\n' in text


def test_a_change_for_one_slot_reaches_that_module_alone(crate: Server) -> None:
    reply = post_form(crate.http_url + "api/settings?slot=7",
                      {"channel": "Y", "field": "gain", "value": "4.5"})
    assert reply.status == 200, reply.text
    with crate.connect() as scpi:
        assert scpi.query("SYST:SLOT 7;:CHAN2:GAIN?") == "4.5"
        assert scpi.query("SYST:SLOT 3;:CHAN2:GAIN?") == "1.0"
        assert scpi.query("SYST:SLOT 0;:CHAN2:GAIN?") == "1.0"
    state = request(crate.http_url + "api/settings?slot=7").json()
    assert (state["slot"], state["slots"], state["values"]["Y"]["gain"]) == (7, [0, 3, 7], "4.5")


def test_the_live_readings_of_a_slot_come_from_its_module(crate: Server) -> None:
    with crate.connect() as scpi:
        assert scpi.query("SYST:SLOT 3;:CHAN1:AMPL 3.5;*OPC?") == "1"
    assert {s["xd"] for s in _samples(crate.http_url + "events?slot=3", 3)} == {3.5}
    assert {s["xd"] for s in _samples(crate.http_url + "events?slot=0", 3)} == {1.0}


def _samples(url: str, count: int) -> list:  # type: ignore[type-arg]
    found: list = []  # type: ignore[type-arg]
    with urllib.request.urlopen(url, timeout=10) as stream:
        while len(found) < count:
            line = stream.readline()
            if line.startswith(b"data: "):
                found += json.loads(line[6:])
    return found


@pytest.mark.parametrize("query", ["slot=256", "slot=-1", "slot=1.5", "slot=x", "slot=%zz"])
def test_a_bad_slot_is_refused(crate: Server, query: str) -> None:
    assert request(crate.http_url + "api/settings?" + query).status == 400
