// ONC RPC over UDP: one call per datagram, one reply datagram to its sender.
// Broadcast calls reach it too when it is bound to the wildcard address.
#pragma once

#include <array>
#include <vector>

#include "Net.h"

#include <boost/asio/ip/udp.hpp>

#include "RpcProgram.h"

namespace orvex::server::vxi11 {

class RpcDatagramServer {
 public:
  // The programs outlive the server; they answer datagram calls at once.
  RpcDatagramServer(asio::io_context& io, std::vector<RpcProgram*> programs);

  bool listen(const asio::ip::udp::endpoint& endpoint, error_code& ec);
  void stop();

 private:
  void receive();

  std::vector<RpcProgram*> programs_;
  asio::ip::udp::socket socket_;
  asio::ip::udp::endpoint sender_;
  std::array<char, std::size_t{9000}> buffer_{};
  bool stopped_ = false;
};

}  // namespace orvex::server::vxi11
