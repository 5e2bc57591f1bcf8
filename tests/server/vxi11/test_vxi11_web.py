"""Where VXI-11 runs, the web pages name the VXI-11 resources beside the raw
socket's: the server's slot and each module of the crate."""

from __future__ import annotations

from server_process import Server
from web_support import request


def test_the_pages_name_the_instr_resources_of_the_crate() -> None:
    arguments = ["--listen", "127.0.0.1:0", "--http", "127.0.0.1:0"]
    with Server(arguments, variables={"TARVISH_MODULE_SLOT": "0,3"}, vxi11=True) as server:
        port = server.port
        expected = [f"TCPIP::127.0.0.1::{port}::SOCKET", "TCPIP::127.0.0.1::INSTR",
                    "TCPIP::127.0.0.1::slot0::INSTR", "TCPIP::127.0.0.1::slot3::INSTR"]
        welcome = request(server.http_url).body.decode()
        identification = request(server.http_url + "lxi/identification").body.decode()
        for resource in expected:
            assert f'data-copy="{resource}"' in welcome, welcome
            assert (f"<InstrumentAddressString>{resource}</InstrumentAddressString>"
                    in identification), identification
        assert "slot1::INSTR" not in welcome


def test_without_vxi11_only_the_socket_resource() -> None:
    with Server(["--listen", "127.0.0.1:0", "--http", "127.0.0.1:0"]) as server:
        welcome = request(server.http_url).body.decode()
        assert 'INSTR">Copy' not in welcome and 'SOCKET">Copy' in welcome
