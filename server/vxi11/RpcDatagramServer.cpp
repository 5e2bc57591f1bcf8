#include "RpcDatagramServer.h"

#include <string>

#include "RpcDispatch.h"

namespace orvex::server::vxi11 {

RpcDatagramServer::RpcDatagramServer(asio::io_context& io, std::vector<RpcProgram*> programs)
    : programs_(std::move(programs)), socket_(io) {}

bool RpcDatagramServer::listen(const asio::ip::udp::endpoint& endpoint, error_code& ec) {
  socket_.open(endpoint.protocol(), ec);
  if (!ec && endpoint.address().is_v6()) socket_.set_option(asio::ip::v6_only(true), ec);
  if (!ec) socket_.bind(endpoint, ec);
  if (ec) {
    error_code ignored;
    socket_.close(ignored);
    return false;
  }
  receive();
  return true;
}

void RpcDatagramServer::receive() {
  socket_.async_receive_from(asio::buffer(buffer_), sender_,
                             [this](const error_code& ec, std::size_t n) {
                               if (stopped_ || ec == asio::error::operation_aborted) return;
                               if (!ec) {
                                 const asio::ip::udp::endpoint to = sender_;
                                 dispatch(programs_, std::string_view(buffer_.data(), n),
                                          CallOrigin{}, [this, to](const std::string& reply) {
                                            // A datagram socket does not block for long; a reply
                                            // that cannot be sent is lost, as datagrams may be.
                                            error_code ignored;
                                            if (!stopped_)
                                              socket_.send_to(asio::buffer(reply), to, 0, ignored);
                                          });
                               }
                               // Errors of an earlier send (an unreachable port) come back here;
                               // the socket goes on.
                               receive();
                             });
}

void RpcDatagramServer::stop() {
  stopped_ = true;
  error_code ignored;
  socket_.close(ignored);
}

}  // namespace orvex::server::vxi11
