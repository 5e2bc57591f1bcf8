// One HTTP connection: requests read by the HTTP library within limits of
// size and time, answered in order; or, for /events, the sampler's stream.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Net.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "Log.h"
#include "Site.h"

namespace orvex::server::http {

class HttpServer;

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(asio::ip::tcp::socket socket, Site& site, HttpServer& server, const Log& log);

  void start();
  void close();

 private:
  void read();
  void received(const error_code& ec);
  void respond(HttpResponse response, unsigned version, bool keepAlive, bool head);
  void refuse(unsigned status, const char* text);
  void startEvents(unsigned version, std::uint8_t slot);
  void send(const std::string& event);
  void writeEvents();

  boost::beast::tcp_stream stream_;
  Site& site_;
  HttpServer& server_;
  const Log& log_;
  boost::beast::flat_buffer buffer_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
  std::shared_ptr<void> writing_;  // the response on its way out
  Sampler* sampler_ = nullptr;     // the one watched, by watcher_
  std::optional<unsigned> watcher_;
  std::string pending_;    // events not yet handed to the socket
  std::string eventsOut_;  // the events being written
  bool closed_ = false;
};

}  // namespace orvex::server::http
