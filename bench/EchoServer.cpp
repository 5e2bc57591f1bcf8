/*
 * Runs a loopback TCP echo server. The constructor binds and listens, then one thread accepts
 * clients one after another and sends back each chunk it receives, until the client closes or a
 * send falls short. The destructor's shutdown makes accept fail, which ends that thread before the
 * join.
 */
#include "EchoServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

EchoServer::EchoServer() : listener_(socket(AF_INET, SOCK_STREAM, 0)) {
  // Port 0 from the zeroed struct lets bind pick a free port, and getsockname reads that port back
  // into the same struct.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener_, 8) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error(std::string("echo server: ") + std::strerror(errno));
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

EchoServer::~EchoServer() {
  // Ends accept() in the serving thread.
  shutdown(listener_, SHUT_RDWR);
  thread_.join();
  close(listener_);
}

void EchoServer::serve() {
  for (;;) {
    const int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    char chunk[65536];
    for (;;) {
      const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
      if (got <= 0) break;
      if (send(fd, chunk, static_cast<std::size_t>(got), MSG_NOSIGNAL) != got) break;
    }
    close(fd);
  }
}
