// The floor of a round trip: a bare TCP echo server on a loopback port, one
// thread, blocking calls, TCP_NODELAY; it serves one connection at a time.
#pragma once

#include <thread>

class EchoServer {
 public:
  EchoServer();  // listening on 127.0.0.1, a free port; throws on failure
  ~EchoServer();
  EchoServer(const EchoServer&) = delete;
  EchoServer& operator=(const EchoServer&) = delete;

  int port() const { return port_; }

 private:
  void serve();

  int listener_;
  int port_ = 0;
  std::thread thread_;
};
