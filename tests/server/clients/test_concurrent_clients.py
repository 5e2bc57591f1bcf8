"""Several pyvisa clients at once: each gets its own replies, in order, and
its own errors, whatever the others send meanwhile."""

from __future__ import annotations

from concurrent.futures import ThreadPoolExecutor

from support import drain_errors

# What each client gets wrong, and the error that must come back to it alone.
MISTAKES = [("FOO", -113), ("CHAN9:GAIN?", -114), ("CHAN1:GAIN 999", -222), ("CHAN1:GAIN", -109)]
ROUNDS = 100


def _client(visa, index: int) -> None:
    visa.write("*CLS")
    mistake, code = MISTAKES[index]
    for round_number in range(ROUNDS):
        # The event status enable register is the connection's own: a reply
        # meant for another client would show another value.
        value = (index * 64 + round_number) % 256
        visa.write(f"*ESE {value}")
        assert visa.query("*ESE?;:SYST:VERS?;*ESE?") == f"{value};1999.0;{value}"
        visa.write(mistake)
        assert drain_errors(visa) == [code]


def test_clients_at_once_keep_to_their_own(connect):
    clients = [connect() for _ in MISTAKES]
    with ThreadPoolExecutor(len(clients)) as pool:
        for done in [pool.submit(_client, visa, index) for index, visa in enumerate(clients)]:
            done.result()
