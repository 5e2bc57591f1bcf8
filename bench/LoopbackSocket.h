// A TCP connection to a port on 127.0.0.1 with TCP_NODELAY, as the
// benchmarks' clients open it.
#pragma once

// The connected socket; throws std::runtime_error on failure.
int connectLoopback(int port);
