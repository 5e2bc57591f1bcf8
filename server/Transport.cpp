/*
 * Opens one TCP acceptor per configured listen address and keeps one accept pending on each. Each
 * admitted socket becomes a Connection, and a set owns it until the Connection reports closed.
 * Admission goes through the ClientCount shared with VXI-11 links, so a full count refuses the
 * socket at once. listen must run before stop. stop sets a flag that every pending accept and
 * retry handler checks, closes the acceptors and closes every connection. Accept failures in a row
 * switch a listener from immediate retries to timed pauses.
 */
#include "Transport.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "Connection.h"
#include "Counters.h"
#include "Listening.h"

namespace orvex::server {

namespace {

// A failed accept is usually a client that left before it was accepted, and
// the next accept goes ahead at once. Failures in a row mean the system is
// short of something (file descriptors, say): then the listener waits a
// moment between tries instead of failing again at once.
constexpr unsigned kFailuresBeforePause = 4;
constexpr std::chrono::milliseconds kAcceptPause{100};

std::string text(const asio::ip::tcp::endpoint& endpoint) {
  const asio::ip::address address = endpoint.address();
  const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
  return host + ":" + std::to_string(endpoint.port());
}

}  // namespace

Transport::Transport(asio::io_context& io, const Options& options, const Log& log)
    : io_(io), options_(options), log_(log), clients_(options.maxClients) {}

Transport::~Transport() = default;

bool Transport::listen() {
  for (const ListenAddress& address : options_.listen) {
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(address.host), address.port);
    // Each listener is on the heap so the reference its accept handlers capture stays valid while
    // listeners_ grows.
    auto listener = std::make_unique<Listener>(
        Listener{asio::ip::tcp::acceptor(io_), asio::steady_timer(io_), 0});
    asio::ip::tcp::acceptor& acceptor = listener->acceptor;
    error_code ec = openListening(acceptor, endpoint);
    if (ec) {
      log_.event("cannot listen on " + text(endpoint) + ": " + ec.message());
      // Listeners opened before this one stay in listeners_, but none of them has an accept
      // pending yet.
      return false;
    }
    const asio::ip::tcp::endpoint bound = acceptor.local_endpoint(ec);
    if (!endpoint.address().is_loopback()) {
      log_.event("warning: listening on " + text(bound) +
                 ", which is not a loopback address: SCPI has no authentication, and anyone "
                 "who reaches this port drives the module");
    }
    std::printf("Listening on %s\n", text(bound).c_str());
    std::fflush(stdout);
    listeners_.push_back(std::move(listener));
  }
  // Accepting starts only once every address has opened, so a failed listen never serves clients
  // on a subset.
  for (const auto& listener : listeners_) accept(*listener);
  return true;
}

void Transport::accept(Listener& listener) {
  listener.acceptor.async_accept(
      [this, &listener](const error_code& ec, asio::ip::tcp::socket socket) {
        if (stopped_) return;
        if (ec) {
          log_.event("accepting a connection failed: " + ec.message());
          // With kFailuresBeforePause at 4, failures one to three retry at once. The fourth and
          // every later one waits kAcceptPause, because the count resets only on success.
          if (++listener.failures < kFailuresBeforePause) return accept(listener);
          listener.retry.expires_after(kAcceptPause);
          listener.retry.async_wait([this, &listener](const error_code& waited) {
            // A wait cancelled by stop reports an error and ends this listener's chain.
            if (!waited && !stopped_) accept(listener);
          });
          return;
        }
        listener.failures = 0;
        error_code peerError;
        // Any error from remote_endpoint is ignored. Only the log text depends on the peer.
        const std::string peer = text(socket.remote_endpoint(peerError));
        const std::optional<unsigned> admitted = clients_.admit();
        if (!admitted) {
          log_.event("client refused from " + peer + ": " + std::to_string(options_.maxClients) +
                     " clients are connected already");
          error_code ignored;
          socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
          socket.close(ignored);
        } else {
          const unsigned id = *admitted;
          auto connection = std::make_shared<Connection>(std::move(socket), id,
                                                         options_.slot.value_or(0), *this, log_);
          // The set holds the owning reference. closed() drops it, so a connection lives until it
          // reports back.
          connections_.insert(connection);
          log_.event("client " + std::to_string(id) + " connected from " + peer);
          connection->start();
        }
        // Every outcome, refused or admitted, queues the next accept.
        accept(listener);
      });
}

std::vector<asio::ip::tcp::endpoint> Transport::endpoints() const {
  std::vector<asio::ip::tcp::endpoint> bound;
  for (const auto& listener : listeners_) {
    error_code ec;
    const asio::ip::tcp::endpoint endpoint = listener->acceptor.local_endpoint(ec);
    if (!ec) bound.push_back(endpoint);
  }
  return bound;
}

void Transport::closed(const std::shared_ptr<Connection>& connection) {
  // Erasing first makes a repeated closed() for the same connection do nothing, so the client
  // count is released once.
  if (connections_.erase(connection) == 0) return;
  clients_.leave();
  log_.event("client " + std::to_string(connection->id()) + " disconnected");
}

void Transport::stop() {
  stopped_ = true;
  for (const auto& listener : listeners_) {
    error_code ignored;
    listener->acceptor.close(ignored);
    listener->retry.cancel();
  }
  // Closing a connection takes it out of the set.
  const auto open = connections_;
  for (const auto& connection : open) connection->close();
}

}  // namespace orvex::server
