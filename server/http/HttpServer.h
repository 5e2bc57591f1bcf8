// The web side: the HTTP listener on the server's io_context and its
// sessions. Nothing here touches the bus but through the executor.
#pragma once

#include <memory>
#include <optional>
#include <set>

#include "Net.h"

#include "Log.h"
#include "Options.h"
#include "Site.h"
#include "Transport.h"

namespace orvex::server::http {

class HttpSession;

class HttpServer {
 public:
  // At most this many sessions at once; more are closed when accepted.
  static constexpr std::size_t kMostSessions = 64;

  HttpServer(asio::io_context& io, const Options& options, const Transport& scpi, const Log& log);
  ~HttpServer();

  // Reads the password file, listens on --http's address and prints
  // "HTTP on http://HOST:PORT/". False, after logging why, when it cannot.
  bool listen();
  void stop();
  // The VXI-11 core channel's addresses, for the pages' resource strings.
  void showVxi11(std::vector<asio::ip::tcp::endpoint> cores) {
    site_.vxi11Cores = std::move(cores);
  }

  void closed(const std::shared_ptr<HttpSession>& session);

 private:
  void accept();

  const Options& options_;
  const Log& log_;
  Site site_;
  asio::ip::tcp::acceptor acceptor_;
  asio::steady_timer retry_;
  unsigned failures_ = 0;
  std::set<std::shared_ptr<HttpSession>> sessions_;
  bool refusing_ = false;  // the last connection was refused
  bool stopped_ = false;
};

}  // namespace orvex::server::http
