#include "Site.h"

namespace orvex::server::http {

std::string hostAndPort(const asio::ip::address& address, unsigned short port) {
  const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
  return host + ":" + std::to_string(port);
}

asio::ip::address shownAddress(const asio::ip::address& listened, const asio::ip::address& local) {
  return listened.is_unspecified() ? local : listened;
}

std::string socketResource(const asio::ip::address& address, unsigned short port) {
  return "TCPIP::" + address.to_string() + "::" + std::to_string(port) + "::SOCKET";
}

}  // namespace orvex::server::http
