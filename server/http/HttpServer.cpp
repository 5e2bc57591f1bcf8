/*
 * Starts the web side. It loads the optional password, finds the crate's modules and opens one
 * acceptor with one accept pending. Each socket is wrapped in an HttpSession that shares the site
 * state. A set owns each session until the session reports closed. stop sets a flag checked by
 * pending handlers, closes the acceptor, cancels the retry timer, stops the site's samplers and
 * closes every open session.
 */
#include "HttpServer.h"

#include <chrono>
#include <cstdio>
#include <fstream>

#include "Crate.h"
#include "HttpSession.h"
#include "Listening.h"

namespace orvex::server::http {

namespace {

constexpr unsigned kFailuresBeforePause = 4;
constexpr std::chrono::milliseconds kAcceptPause{100};

// The file's first line, without its line end; nothing when it cannot be
// read or that line is empty.
std::optional<std::string> readPassword(const std::string& path) {
  // Binary mode keeps a CRLF file's '\r', which is stripped below: "abc\r" gives "abc".
  std::ifstream file(path, std::ios::binary);
  std::string line;
  if (!file || !std::getline(file, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) return std::nullopt;
  return line;
}

}  // namespace

HttpServer::HttpServer(asio::io_context& io, const Options& options, const Transport& scpi,
                       const Log& log)
    : options_(options), log_(log), site_(io, options, scpi), acceptor_(io), retry_(io) {}

HttpServer::~HttpServer() = default;

bool HttpServer::listen() {
  // An empty path means no password. A configured file that cannot be read, or whose first line is
  // empty, stops the web side from starting.
  if (!options_.httpPasswordFile.empty()) {
    site_.password = readPassword(options_.httpPasswordFile);
    if (!site_.password) {
      log_.event("cannot read a password from " + options_.httpPasswordFile +
                 " (its first line is the password)");
      return false;
    }
  }
  // Modules are found before listening, so the first request already sees the slot list.
  site_.modules = findModules();
  const ListenAddress& address = *options_.http;
  const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(address.host), address.port);
  error_code ec = openListening(acceptor_, endpoint);
  const std::string requested = hostAndPort(endpoint.address(), endpoint.port());
  if (ec) {
    log_.event("cannot listen for HTTP on " + requested + ": " + ec.message());
    return false;
  }
  const asio::ip::tcp::endpoint bound = acceptor_.local_endpoint(ec);
  // The bound endpoint is kept, so a requested port 0 shows the port actually picked.
  site_.endpoints.push_back(bound);
  const std::string shown = hostAndPort(bound.address(), bound.port());
  if (!bound.address().is_loopback()) {
    site_.beyondLoopback = true;
    log_.event("warning: HTTP listening on " + shown +
               ", which is not a loopback address: anyone who reaches this port sees the "
               "module, and " +
               (site_.password
                    ? std::string("changes it with the password")
                    : std::string("the control page is read-only (no --http-password-file)")));
  }
  std::printf("HTTP on http://%s/\n", shown.c_str());
  std::fflush(stdout);
  accept();
  return true;
}

void HttpServer::accept() {
  acceptor_.async_accept([this](const error_code& ec, asio::ip::tcp::socket socket) {
    if (stopped_) return;
    if (ec) {
      log_.event("accepting an HTTP connection failed: " + ec.message());
      // Three failures retry at once. From the fourth on, each try waits kAcceptPause until an
      // accept succeeds and resets failures_.
      if (++failures_ < kFailuresBeforePause) return accept();
      retry_.expires_after(kAcceptPause);
      retry_.async_wait([this](const error_code& waited) {
        if (!waited && !stopped_) accept();
      });
      return;
    }
    failures_ = 0;
    if (sessions_.size() >= kMostSessions) {
      // Closed at once, so that connections left open cannot use up the
      // server's descriptors; the log says so once per burst.
      if (!refusing_) {
        log_.event("HTTP connections refused: " + std::to_string(kMostSessions) +
                   " are open already");
      }
      refusing_ = true;
      error_code ignored;
      socket.close(ignored);
    } else {
      // An admitted connection ends the burst, so the next refusal is logged again.
      refusing_ = false;
      error_code ignored;
      // no_delay sends small responses at once instead of holding them to coalesce. Failing to set
      // it is ignored.
      socket.set_option(asio::ip::tcp::no_delay(true), ignored);
      auto session = std::make_shared<HttpSession>(std::move(socket), site_, *this, log_);
      sessions_.insert(session);
      session->start();
    }
    // Both branches queue the next accept, keeping exactly one pending.
    accept();
  });
}

// Drops the server's reference. A second call for the same session does nothing.
void HttpServer::closed(const std::shared_ptr<HttpSession>& session) { sessions_.erase(session); }

void HttpServer::stop() {
  stopped_ = true;
  error_code ignored;
  acceptor_.close(ignored);
  retry_.cancel();
  site_.stopSamplers();
  // A copy, because each close() may call closed() and erase from sessions_ during the loop.
  const auto open = sessions_;
  for (const auto& session : open) session->close();
}

}  // namespace orvex::server::http
