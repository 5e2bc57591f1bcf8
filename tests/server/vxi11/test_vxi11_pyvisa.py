"""pyvisa with its pure-Python backend on TCPIP::127.0.0.1::INSTR, as a lab
uses it: no termination set; pyvisa-py finds the core channel through the
portmapper on port 111, which is the server's own here."""

from __future__ import annotations

from typing import Iterator

import pytest
import pyvisa
from pyvisa import constants

from server_process import Server

IDENTITY_START = "Orvex,"


@pytest.fixture
def visa(server: Server) -> Iterator[pyvisa.ResourceManager]:
    manager = pyvisa.ResourceManager("@py")
    yield manager
    manager.close()


def open_instr(manager: pyvisa.ResourceManager, device: str = "") -> pyvisa.resources.Resource:
    name = f"TCPIP::127.0.0.1::{device}::INSTR" if device else "TCPIP::127.0.0.1::INSTR"
    session = manager.open_resource(name)
    session.timeout = 5000
    return session


def test_identification_settings_and_errors(visa: pyvisa.ResourceManager) -> None:
    instr = open_instr(visa)
    assert instr.query("*IDN?").startswith(IDENTITY_START)
    # END marks the end of the reply: its LF comes with it, nothing waits.
    instr.write("CHAN1:GAIN 7")
    assert instr.query("CHAN1:GAIN?") == "7.0\n"
    instr.write("CHAN1:GAIN 1E6")
    instr.write("BOGUS")
    assert instr.query("SYST:ERR?").startswith("-222,")
    assert instr.query("SYST:ERR?").startswith("-113,")
    assert instr.query("SYST:ERR?") == '0,"No error"\n'
    instr.write("*RST")
    instr.close()


def test_a_100_kib_message_in_many_writes_is_one_command_line(visa: pyvisa.ResourceManager) -> None:
    instr = open_instr(visa)
    units = ["CHAN1:GAIN 3"] + ["*WAI"] * 21000 + ["CHAN1:GAIN?"]
    message = ";".join(units)
    assert len(message) > 100 * 1024
    assert instr.query(message) == "3.0\n"
    assert instr.query("SYST:ERR?") == '0,"No error"\n'
    instr.write("*RST")
    instr.close()


def test_a_reply_read_in_pieces(visa: pyvisa.ResourceManager) -> None:
    instr = open_instr(visa)
    instr.write("*IDN?")
    first = instr.read_bytes(5)
    rest = instr.read_raw()
    assert (first + rest).decode().startswith(IDENTITY_START)
    assert rest.endswith(b"\n")
    instr.close()


def test_the_status_byte_and_clear(visa: pyvisa.ResourceManager) -> None:
    instr = open_instr(visa)
    assert instr.read_stb() == 0
    instr.write("BOGUS")
    assert instr.read_stb() & 0x04  # an error waits in the queue
    instr.write("*IDN?")
    assert instr.read_stb() & 0x10  # and a reply
    instr.clear()
    assert not instr.read_stb() & 0x10
    assert instr.query("SYST:ERR?").startswith("-113,")
    instr.close()


def test_a_read_with_nothing_to_return_times_out(visa: pyvisa.ResourceManager) -> None:
    instr = open_instr(visa)
    instr.timeout = 300
    with pytest.raises(pyvisa.errors.VisaIOError) as failure:
        instr.read()
    assert failure.value.error_code == constants.StatusCode.error_timeout
    instr.timeout = 5000
    assert instr.query("*OPC?") == "1\n"
    instr.close()


def test_a_lock_keeps_the_other_link_out_until_unlocked(visa: pyvisa.ResourceManager) -> None:
    first = open_instr(visa)
    second = open_instr(visa)
    first.lock_excl()
    assert first.query("*OPC?") == "1\n"
    with pytest.raises(pyvisa.errors.VisaIOError):
        second.write("CHAN1:GAIN 4")
    first.unlock()
    second.write("CHAN1:GAIN 4")
    assert first.query("CHAN1:GAIN?") == "4.0\n"
    first.write("*RST")
    first.close()
    second.close()


@pytest.mark.parametrize("device", ["gpib0,5", "inst1", "slot256", "slot03", "hislip0"])
def test_a_device_name_that_picks_no_module_is_refused(visa: pyvisa.ResourceManager,
                                                       device: str) -> None:
    with pytest.raises(Exception):
        visa.open_resource(f"TCPIP::127.0.0.1::{device}::INSTR")
