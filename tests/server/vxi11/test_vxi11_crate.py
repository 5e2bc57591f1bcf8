"""A crate of three simulated modules over VXI-11: pyvisa links to slot3 and
slot7 interleave settings and queries; each reads back only its own module's
values, and the bus trace shows a slot selection before every switch and no
transfer to the wrong slot."""

from __future__ import annotations

from typing import Iterator, List, Tuple

import pytest
import pyvisa

from server_process import UNDER_WINE, Server
from test_crate import CRATE, transfers_by_slot


@pytest.fixture(scope="module")
def crate() -> Iterator[Server]:
    running = Server(["--listen", "127.0.0.1:0"], variables=CRATE, trace=True, vxi11=True)
    try:
        yield running
    finally:
        status = running.stop()
    assert status == 0 or UNDER_WINE, running.log()[-2000:]


def test_two_links_on_two_slots_each_work_with_their_own_module(crate: Server) -> None:
    manager = pyvisa.ResourceManager("@py")
    three = manager.open_resource("TCPIP::127.0.0.1::slot3::INSTR")
    seven = manager.open_resource("TCPIP::127.0.0.1::slot7::INSTR")
    home = manager.open_resource("TCPIP::127.0.0.1::INSTR")
    assert three.query("SYST:SLOT?") == "3\n"
    assert seven.query("SYST:SLOT?") == "7\n"
    start = len(crate.trace())
    expected: List[Tuple[int, int]] = []
    for step in range(1, 5):
        for session, slot in ((three, 3), (seven, 7)):
            gain = slot + step / 4
            assert session.query(f"CHAN1:GAIN {gain};GAIN?") == f"{gain}\n"
            expected.append((slot, round(gain * 256)))
        assert three.query("CHAN1:GAIN?") == f"{3 + step / 4}\n"
    settings, selections = transfers_by_slot(crate.trace()[start:], selected=7)
    assert settings == expected
    assert selections == 3 + 3 * 2
    # inst0 is the server's slot, whose module kept its gain.
    assert home.query("SYST:SLOT?;:CHAN1:GAIN?") == "0;1.0\n"
    for session in (three, seven, home):
        assert session.query("SYST:ERR?") == '0,"No error"\n'
        session.write("*RST")
        session.close()
    manager.close()


def test_a_lock_holds_its_slot_only(crate: Server) -> None:
    manager = pyvisa.ResourceManager("@py")
    three = manager.open_resource("TCPIP::127.0.0.1::slot3::INSTR")
    other_three = manager.open_resource("TCPIP::127.0.0.1::slot3::INSTR")
    seven = manager.open_resource("TCPIP::127.0.0.1::slot7::INSTR")
    three.lock_excl()
    with pytest.raises(pyvisa.errors.VisaIOError):
        other_three.query("*OPC?")
    assert seven.query("*OPC?") == "1\n"
    three.unlock()
    assert other_three.query("*OPC?") == "1\n"
    for session in (three, other_three, seven):
        session.close()
    manager.close()
