"""Round trips of one query through pyvisa (pure-Python backend) against
Orvex-Server on 127.0.0.1, over its raw socket and over VXI-11, in
alternating rounds; prints "RESULT visa_socket_round_trips_per_s N",
"RESULT visa_instr_round_trips_per_s N" and their ratio.

Usage: python3 bench/server_vxi11_visa.py PORT   (the raw socket's port; the
INSTR session finds the core channel through port 111)
"""

import statistics
import sys

import pyvisa

from server_visa import ROUNDS, rate

def main():
    manager = pyvisa.ResourceManager("@py")
    socket = manager.open_resource(f"TCPIP0::127.0.0.1::{sys.argv[1]}::SOCKET",
                                   read_termination="\n", write_termination="\n", timeout=5000)
    instr = manager.open_resource("TCPIP0::127.0.0.1::INSTR", timeout=5000)
    # The INSTR reply keeps its LF: END marks its end, no termination is set.
    socket_reply, instr_reply = socket.query("CHAN1:GAIN?"), instr.query("CHAN1:GAIN?")
    assert instr_reply == socket_reply + "\n"
    socket_rates, instr_rates = [], []
    for _ in range(ROUNDS):
        socket_rates.append(rate(socket, socket_reply))
        instr_rates.append(rate(instr, instr_reply))
    socket_rate, instr_rate = statistics.median(socket_rates), statistics.median(instr_rates)
    print(f"RESULT visa_socket_round_trips_per_s {socket_rate:.6g}")
    print(f"RESULT visa_instr_round_trips_per_s {instr_rate:.6g}")
    print(f"RESULT visa_instr_to_socket {instr_rate / socket_rate:.6g}", flush=True)
    socket.close()
    instr.close()
    manager.close()


if __name__ == "__main__":
    main()
