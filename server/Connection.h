// One client's connection: reads its command lines, runs them in order and
// writes the replies in the same order. Reading pauses while too much output
// waits for a client that does not read.
#pragma once

#include <array>
#include <memory>
#include <string>

#include <asio/ip/tcp.hpp>

#include "Client.h"
#include "Framing.h"
#include "Log.h"

namespace orvex::server {

class Transport;

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(asio::ip::tcp::socket socket, unsigned id, Transport& transport, const Log& log);

  void start();
  void close();
  unsigned id() const { return id_; }

 private:
  void read();
  void received(std::size_t size);
  void write();

  asio::ip::tcp::socket socket_;
  unsigned id_;
  Transport& transport_;
  const Log& log_;
  Client client_;
  LineFramer framer_;
  std::array<char, std::size_t{16} * 1024> input_{};
  std::string output_;   // replies not yet handed to the socket
  std::string writing_;  // the replies being written
  bool reading_ = false;
  bool inputEnded_ = false;
  bool closed_ = false;
};

}  // namespace orvex::server
