// One client's connection: reads its command lines, runs them in order and
// writes the replies in the same order. One line runs at a time, and the
// next one waits behind whatever the other clients have to run, so that no
// client holds the module for long. Reading pauses while lines are waiting
// or too much output waits for a client that does not read.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "Net.h"

#include "Client.h"
#include "Framing.h"
#include "Log.h"

namespace orvex::server {

class Transport;

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  // The connection starts in slot.
  Connection(asio::ip::tcp::socket socket, unsigned id, std::uint8_t slot, Transport& transport,
             const Log& log);

  void start();
  void close();
  unsigned id() const { return id_; }

 private:
  void read();
  void received(std::size_t size);
  // Runs the next waiting line, or reads when none waits.
  void work();
  void write();

  asio::ip::tcp::socket socket_;
  unsigned id_;
  Transport& transport_;
  const Log& log_;
  Client client_;
  LineFramer framer_;
  // Complete lines not run yet; nothing in place of a line that was too long.
  std::deque<std::optional<std::string>> lines_;
  std::array<char, std::size_t{16} * 1024> input_{};
  std::string output_;   // replies not yet handed to the socket
  std::string writing_;  // the replies being written
  bool reading_ = false;
  bool workPosted_ = false;
  bool inputEnded_ = false;
  bool closed_ = false;
};

}  // namespace orvex::server
