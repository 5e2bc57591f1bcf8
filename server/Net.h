// The server's networking library, Boost.Asio, under the short names the
// server's code uses. Include this before any other Boost header.
#pragma once

// Boost 1.74's Asio uses std::exchange without including <utility>, which
// C++20 on GCC 12 no longer brings in by itself.
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/system/error_code.hpp>

namespace orvex::server {

namespace asio = boost::asio;
using error_code = boost::system::error_code;

}  // namespace orvex::server
