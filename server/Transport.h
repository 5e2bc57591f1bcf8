// The network side: listening sockets, the connections and their limit.
// Everything runs on the one thread that runs the io_context, so the
// commands of all clients run one after another, each to its end.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "Net.h"

#include "ClientCount.h"
#include "Log.h"
#include "Options.h"

namespace orvex::server {

class Connection;

class Transport {
 public:
  Transport(asio::io_context& io, const Options& options, const Log& log);
  ~Transport();

  // Opens every listen address and prints "Listening on HOST:PORT" for each.
  // False, after logging why, when one cannot be opened.
  bool listen();
  // Closes the listening sockets and every connection.
  void stop();

  // The addresses listened on, as bound (with the ports port 0 picked).
  std::vector<asio::ip::tcp::endpoint> endpoints() const;
  // Raw-socket connections and VXI-11 links.
  std::size_t connectionCount() const { return clients_.count(); }

  // Called by a connection when it has closed.
  void closed(const std::shared_ptr<Connection>& connection);

  // Every client counts here, raw-socket connections and VXI-11 links alike.
  ClientCount& clients() { return clients_; }

 private:
  struct Listener {
    asio::ip::tcp::acceptor acceptor;
    asio::steady_timer retry;
    unsigned failures = 0;  // failed accepts in a row
  };
  void accept(Listener& listener);

  asio::io_context& io_;
  const Options& options_;
  const Log& log_;
  std::vector<std::unique_ptr<Listener>> listeners_;
  std::set<std::shared_ptr<Connection>> connections_;
  ClientCount clients_;
  bool stopped_ = false;
};

}  // namespace orvex::server
