"""Fixtures of the client tests: an Orvex-Server over the simulated module on
a free loopback port, and VISA and PyMeasure connections to it.

The server command comes from ORVEX_SERVER (split like a shell line), so the
same tests drive the Linux program and the Windows one under Wine. When the
server runs under Wine, ORVEX_SERVER_DRIVE names the drive that holds this
machine's root (Z:), for the paths the tests hand to it.
"""

from __future__ import annotations

import contextlib
import os
import shlex
import tempfile
from pathlib import Path
from typing import Callable, Dict, Iterator, List, Optional

import pytest
import pyvisa

from support import ServerProcess

REPOSITORY = Path(__file__).resolve().parents[3]


def _server_command() -> List[str]:
    command = os.environ.get("ORVEX_SERVER")
    if command:
        return shlex.split(command)
    return [str(REPOSITORY / "build" / "bin" / "Orvex-Server")]


def _under_wine() -> bool:
    return bool(os.environ.get("ORVEX_SERVER_DRIVE"))


def server_path(path: Path) -> str:
    """A path of this machine as the server program names it."""
    drive = os.environ.get("ORVEX_SERVER_DRIVE", "")
    return f"{drive}{path}" if drive else str(path)


# Replies take longer when the server runs under Wine on a busy machine.
TIMEOUT_MS = 20000 if _under_wine() else 5000


class ServerFactory:
    """Starts servers with a given adapter environment; stops them all at the end."""

    def __init__(self, folder: Path) -> None:
        self.folder = folder
        self.started: List[ServerProcess] = []

    def __call__(self, variables: Optional[Dict[str, str]] = None, trace: bool = True) -> ServerProcess:
        number = len(self.started)
        trace_file = self.folder / f"bus-{number}.trace" if trace else None
        env = {name: value for name, value in os.environ.items() if not name.startswith("TARVISH_")}
        env.update(variables or {})
        if trace_file is not None:
            trace_file.touch()
            env["TARVISH_TRACE"] = server_path(trace_file)
        server = ServerProcess.start(
            _server_command() + ["--listen", "127.0.0.1:0", "--no-vxi11", "--no-http"], env,
            self.folder / f"server-{number}.log", trace_file, timeout_s=TIMEOUT_MS / 1000 * 3)
        self.started.append(server)
        return server

    def stop_all(self) -> None:
        """Stops every server. None may have ended before it was stopped; on
        Linux each must end with status 0 (under Wine, SIGTERM ends the
        Windows program without its handler)."""
        ended = [(server, server.stop()) for server in self.started]
        failed = [f"{'ended by itself, ' if server.ended_early else ''}status {status}: "
                  f"{server.log.read_text(errors='replace')[-2000:]}"
                  for server, status in ended
                  if server.ended_early or (status != 0 and not _under_wine())]
        if failed:
            raise AssertionError("a server did not end cleanly: " + "; ".join(failed))


_FACTORIES: List[ServerFactory] = []


@pytest.fixture(scope="session")
def start_server() -> Iterator[ServerFactory]:
    """Starts a server; a dictionary of TARVISH_ variables sets up its
    simulated module."""
    with tempfile.TemporaryDirectory(prefix="orvex-clients-") as folder:
        factory = ServerFactory(Path(folder))
        _FACTORIES.append(factory)
        try:
            yield factory
        finally:
            _FACTORIES.remove(factory)
            factory.stop_all()


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item: pytest.Item, call: pytest.CallInfo[None]) -> Iterator[None]:
    """A failed test's report names every server that has ended, with its
    status and the end of its log: a client sees only a refused connection."""
    outcome = yield
    report = outcome.get_result()
    if not report.failed:
        return
    for factory in _FACTORIES:
        for server in factory.started:
            status = server.process.poll()
            if status is not None:
                log = server.log.read_text(errors="replace")[-2000:]
                report.sections.append(("Orvex-Server", f"{server.log.name}: ended with status "
                                        f"{status}; the end of its log:\n{log}"))


@pytest.fixture(scope="session")
def server(start_server: ServerFactory) -> ServerProcess:
    """The server over the simulated module as it starts, with a bus trace."""
    return start_server()


@pytest.fixture(scope="session")
def resource_manager() -> Iterator[pyvisa.ResourceManager]:
    manager = pyvisa.ResourceManager("@py")
    yield manager
    manager.close()


def open_visa(manager: pyvisa.ResourceManager, server: ServerProcess,
              termination: str = "\n") -> pyvisa.resources.MessageBasedResource:
    resource = manager.open_resource(server.resource_name, read_termination="\n",
                                     write_termination=termination, timeout=TIMEOUT_MS)
    return resource


@pytest.fixture
def connect(resource_manager: pyvisa.ResourceManager,
            server: ServerProcess) -> Iterator[Callable[..., pyvisa.resources.MessageBasedResource]]:
    """Opens connections, to the session's server or to another one given;
    those still open are closed after the test."""
    opened = []

    def connect_(to: Optional[ServerProcess] = None,
                 termination: str = "\n") -> pyvisa.resources.MessageBasedResource:
        opened.append(open_visa(resource_manager, to or server, termination))
        return opened[-1]

    yield connect_
    for resource in opened:
        with contextlib.suppress(pyvisa.errors.InvalidSession):
            resource.close()


@pytest.fixture
def visa(connect: Callable[..., pyvisa.resources.MessageBasedResource]
         ) -> pyvisa.resources.MessageBasedResource:
    """A fresh connection: its own error queue and status registers."""
    return connect()


# The simulated module's settings at start, put back after each test that
# changes them.
DEFAULT_SETTINGS = ["SYSTem:SLOT 0"] + [
    f"CHANnel{n}:{setting}" for n in (1, 2) for setting in (
        "MODE OFF", "GAIN 1", "POLarity POS", "OFFSet 0", "AMPLitude 1", "LPF:BETA 10",
        "FLT:BETA 10", "HPF:TAU 5")
] + ["OFFSet:RANGe 10"]


@pytest.fixture
def restore(resource_manager: pyvisa.ResourceManager, server: ServerProcess) -> Iterator[None]:
    yield
    resource = open_visa(resource_manager, server)
    try:
        for command in DEFAULT_SETTINGS:
            resource.write(command)
        assert resource.query("SYSTem:ERRor:COUNt?") == "0"
    finally:
        resource.close()
