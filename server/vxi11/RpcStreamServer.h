// ONC RPC over TCP: a listening socket and its connections. A connection
// takes one call at a time: the next record is read only once the reply to
// the last one is written, so a client that sends calls and never reads
// their replies holds no more than one reply and its socket's buffers.
#pragma once

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Net.h"

#include "Log.h"
#include "RecordMarking.h"
#include "RpcProgram.h"

namespace orvex::server::vxi11 {

class RpcStreamServer {
 public:
  // The programs outlive the server.
  RpcStreamServer(asio::io_context& io, std::vector<RpcProgram*> programs, const Log& log,
                  std::string name);
  // Stopped by stop(): connections still open then are the io_context's to end.
  ~RpcStreamServer();

  bool listen(const asio::ip::tcp::endpoint& endpoint, error_code& ec);
  asio::ip::tcp::endpoint endpoint() const;
  void stop();

  class Connection;

 private:
  void accept();
  void closed(const std::shared_ptr<Connection>& connection);

  std::vector<RpcProgram*> programs_;
  const Log& log_;
  std::string name_;
  asio::ip::tcp::acceptor acceptor_;
  asio::steady_timer retry_;
  std::set<std::shared_ptr<Connection>> connections_;
  bool stopped_ = false;
};

// Connections are numbered across all RPC servers, so that a program served
// on several sockets tells them apart.
unsigned nextRpcConnection();

}  // namespace orvex::server::vxi11
