// Opening a listening TCP socket the way every listener of the server does:
// an IPv6 address listens for IPv6 alone, and a restarted server takes its
// port back at once where the system allows that without letting a second
// server take a port in use (not so on Windows, where the option means just
// that).
#pragma once

#include "Net.h"

namespace orvex::server {

// Opens, binds and listens; the first error, after which the acceptor is
// closed again.
error_code openListening(asio::ip::tcp::acceptor& acceptor,
                         const asio::ip::tcp::endpoint& endpoint);

}  // namespace orvex::server
