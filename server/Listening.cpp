/*
 * Opens a TCP acceptor step by step, each step running only if every earlier one succeeded. On any
 * error the acceptor is closed again, and that first error is returned.
 */
#include "Listening.h"

namespace orvex::server {

namespace {

constexpr bool kReuseAddress = ORVEX_REUSE_ADDRESS != 0;

}  // namespace

error_code openListening(asio::ip::tcp::acceptor& acceptor,
                         const asio::ip::tcp::endpoint& endpoint) {
  error_code ec;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec && endpoint.address().is_v6()) acceptor.set_option(asio::ip::v6_only(true), ec);
  if (!ec && kReuseAddress) acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    error_code ignored;
    acceptor.close(ignored);
  }
  return ec;
}

}  // namespace orvex::server
