"""Fixtures of the VXI-11 tests. They run in a network namespace of their
own (in-namespace.sh), where port 111 is theirs: one server at a time."""

from __future__ import annotations

import sys
from pathlib import Path
from typing import Iterator

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

from server_process import UNDER_WINE, Server  # noqa: E402

from rpc_client import Core  # noqa: E402


@pytest.fixture(scope="module")
def server() -> Iterator[Server]:
    """One server with VXI-11 and its own portmapper for a whole test file;
    it must end cleanly, whatever it went through (under Wine, SIGTERM ends
    the Windows program without its handler)."""
    running = Server(["--listen", "127.0.0.1:0", "--trace"], trace=True, vxi11=True)
    try:
        yield running
    finally:
        status = running.stop()
    assert status == 0 or UNDER_WINE, running.log()[-2000:]


@pytest.fixture
def core(server: Server) -> Iterator[Core]:
    host, port = server.core_channels[0]
    with Core(host, port) as connection:
        yield connection
