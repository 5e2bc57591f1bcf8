"""Fixtures of the raw-socket tests."""

from __future__ import annotations

from typing import Iterator

import pytest

from server_process import Server


@pytest.fixture(scope="module")
def server() -> Iterator[Server]:
    """One server over the simulated module for a whole test file."""
    with Server(trace=True) as running:
        yield running
