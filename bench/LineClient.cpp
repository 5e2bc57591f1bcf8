/*
 * Wraps a loopback connection in blocking line I/O. send writes the whole line in as many calls as
 * the kernel needs. readLine returns one line at a time from a buffer that can hold bytes received
 * past the last LF.
 */
#include "LineClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "LoopbackSocket.h"

namespace {

[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

LineClient::LineClient(int port) : fd_(connectLoopback(port)) {}

LineClient::~LineClient() { close(fd_); }

void LineClient::send(std::string_view line) {
  while (!line.empty()) {
    const ssize_t sent = ::send(fd_, line.data(), line.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      fail("send");
    }
    line.remove_prefix(static_cast<std::size_t>(sent));
  }
}

std::string LineClient::readLine() {
  for (;;) {
    // Example: with "1\n2\n" buffered, the first call returns "1" and keeps "2\n" for the next
    // call without reading the socket.
    const std::size_t end = buffer_.find('\n');
    if (end != std::string::npos) {
      std::string line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return line;
    }
    char chunk[65536];
    const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail("recv");
    if (got == 0) throw std::runtime_error("the server closed the connection");
    buffer_.append(chunk, static_cast<std::size_t>(got));
  }
}
