"""The IEEE 488.2 status model of a connection, through pyvisa."""

from __future__ import annotations

import pytest

from support import (COMMAND_ERROR, EXECUTION_ERROR, OPERATION_COMPLETE, assert_no_errors,
                     drain_errors)

ERROR_QUEUE = 4      # status byte: the error queue is not empty
EVENT_SUMMARY = 32   # status byte: an enabled event is in the event status register
SERVICE = 64         # status byte: a service request


def test_a_cleared_connection_reports_nothing(visa):
    visa.write("*CLS")
    assert visa.query("*ESR?") == "0"
    assert visa.query("*STB?") == "0"
    assert visa.query("*ESE?") == "0"
    assert visa.query("*SRE?") == "0"


@pytest.mark.parametrize("line, bit", [
    ("FOO", COMMAND_ERROR),
    ("CHAN1:GAIN", COMMAND_ERROR),
    ("CHAN1:GAIN 300", EXECUTION_ERROR),
    ("*ESE 256", EXECUTION_ERROR),
    ("*OPC", OPERATION_COMPLETE),
])
def test_events_set_their_bit_and_reading_clears_it(visa, line, bit):
    visa.write("*CLS")
    visa.write(line)
    assert visa.query("*ESR?") == str(bit)
    assert visa.query("*ESR?") == "0"
    drain_errors(visa)


@pytest.mark.parametrize("command", ["*ESE", "*ese"])
@pytest.mark.parametrize("value", ["0", "36", "255", "1.2E1"])
def test_event_status_enable(visa, command, value):
    visa.write(f"{command} {value}")
    assert visa.query(f"{command}?") == str(round(float(value)))
    assert_no_errors(visa)


@pytest.mark.parametrize("command", ["*ESE", "*SRE"])
@pytest.mark.parametrize("value", ["256", "-1"])
def test_enable_registers_outside_their_range(visa, command, value):
    visa.write(f"{command} 4")
    visa.write(f"{command} {value}")
    assert drain_errors(visa) == [-222]
    assert visa.query(f"{command}?") == "4"


def test_service_request_enable_ignores_bit_6(visa):
    visa.write("*SRE 32")
    assert visa.query("*SRE?") == "32"
    visa.write("*SRE 255")
    assert visa.query("*SRE?") == "191"
    assert_no_errors(visa)


def test_status_byte_summarises_queue_and_events(visa):
    visa.write("*CLS")
    visa.write("*ESE 0")
    visa.write("*SRE 0")
    visa.write("FOO")
    assert visa.query("*STB?") == str(ERROR_QUEUE)
    visa.write("*ESE 32")
    assert visa.query("*STB?") == str(ERROR_QUEUE | EVENT_SUMMARY)
    visa.write("*SRE 32")
    assert visa.query("*STB?") == str(ERROR_QUEUE | EVENT_SUMMARY | SERVICE)
    # Reading the status byte clears nothing.
    assert visa.query("*STB?") == str(ERROR_QUEUE | EVENT_SUMMARY | SERVICE)
    assert visa.query("*ESR?") == str(COMMAND_ERROR)
    assert visa.query("*STB?") == str(ERROR_QUEUE)
    assert drain_errors(visa) == [-113]
    assert visa.query("*STB?") == "0"


def test_clear_status_empties_queue_and_events_but_keeps_the_enables(visa):
    visa.write("*ESE 48")
    visa.write("*SRE 32")
    visa.write("FOO")
    visa.write("CHAN1:GAIN 1000")
    visa.write("*CLS")
    assert visa.query("*ESR?") == "0"
    assert visa.query("*STB?") == "0"
    assert visa.query("SYST:ERR:COUN?") == "0"
    assert visa.query("*ESE?") == "48"
    assert visa.query("*SRE?") == "32"


def test_operation_complete(visa):
    visa.write("*CLS")
    assert visa.query("*OPC?") == "1"
    assert visa.query("*opc?") == "1"
    visa.write("*WAI")
    visa.write("*wai")
    assert visa.query("*ESR?") == "0"
    visa.write("*OPC")
    assert visa.query("*ESR?") == str(OPERATION_COMPLETE)
    assert_no_errors(visa)


def test_each_connection_has_its_own_registers(visa, connect):
    other = connect()
    visa.write("*CLS")
    other.write("*CLS")
    visa.write("*ESE 255")
    visa.write("*OPC")
    assert other.query("*ESE?") == "0"
    assert other.query("*ESR?") == "0"
    assert visa.query("*ESR?") == str(OPERATION_COMPLETE)
