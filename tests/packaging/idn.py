"""Starts an installed Orvex-Server on a free loopback port, asks it *IDN?
over a raw socket, prints the reply, and stops it with SIGTERM, after which
it must end with status 0 (under Wine: as SIGTERM ends Wine).

Usage: idn.py COMMAND... (e.g. Orvex-Server, or wine Orvex-Server.exe)
"""

import queue
import re
import signal
import socket
import subprocess
import sys
import threading

TIMEOUT_S = 60.0


def main() -> int:
    command = sys.argv[1:] + ["-q", "--listen", "127.0.0.1:0"]
    server = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE)
    lines: "queue.Queue[bytes]" = queue.Queue()
    threading.Thread(target=lambda: [lines.put(line) for line in server.stdout], daemon=True).start()
    try:
        while True:
            line = lines.get(timeout=TIMEOUT_S).decode(errors="replace").strip()
            found = re.fullmatch(r"Listening on 127\.0\.0\.1:(\d+)", line)
            if found:
                break
        with socket.create_connection(("127.0.0.1", int(found.group(1))), timeout=TIMEOUT_S) as peer:
            peer.sendall(b"*IDN?\n")
            reply = b""
            while not reply.endswith(b"\n"):
                part = peer.recv(4096)
                if not part:
                    break
                reply += part
        print(reply.decode(errors="replace").rstrip("\r\n"))
    finally:
        if server.poll() is None:
            server.send_signal(signal.SIGTERM)
        try:
            status = server.wait(timeout=TIMEOUT_S)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()
            print("the server did not end on SIGTERM", file=sys.stderr)
            return 1
    # Under Wine the signal ends Wine's process rather than reaching the
    # program, which therefore ends with the signal's status.
    under_wine = sys.argv[1] == "wine"
    if status != 0 and not (under_wine and status == -signal.SIGTERM):
        print(f"the server ended with status {status}: {server.stderr.read().decode(errors='replace')}",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
