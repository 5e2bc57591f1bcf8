/*
 * Serves ONC RPC over TCP: the server accepts connections, up to 64 at a time, and each connection
 * reads bytes into a fixed buffer, cuts them into records and hands each record to dispatch with
 * the server's programs. A record that gets an answer stops the reading until its reply has been
 * written, and then the bytes left over are taken before the next read. Connections are owned by
 * shared pointers in the server's set. When a connection closes it tells every program and leaves
 * the set, and if the set was full, accepting starts again.
 */
#include "RpcStreamServer.h"

#include <chrono>

#include "Listening.h"
#include "RpcDispatch.h"

namespace orvex::server::vxi11 {

namespace {

// The longest record taken: a device write of the largest size a link
// receives, with room for the call's header.
constexpr std::size_t kMostRecord = std::size_t{64} * 1024 + 1024;
// Connections beyond these wait in the system's backlog.
constexpr std::size_t kMostConnections = 64;
// How long to wait after a failed accept before accepting again.
constexpr std::chrono::milliseconds kAcceptPause{100};

}  // namespace

// Starts at 1 and only counts up, so a stream connection never gets the 0 that marks a datagram.
unsigned nextRpcConnection() {
  static unsigned next = 0;
  return ++next;
}

class RpcStreamServer::Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(asio::ip::tcp::socket socket, RpcStreamServer& server)
      : socket_(std::move(socket)), server_(server), reader_(kMostRecord) {}

  // Turns off send coalescing so that a short reply goes out at once; if the option cannot be set,
  // the connection still works.
  void start() {
    error_code ec;
    socket_.set_option(asio::ip::tcp::no_delay(true), ec);
    read();
  }

  // Safe to call more than once. Programs drop what the connection owned before the server lets go
  // of it, and the shared_from_this() passed on keeps the object alive for the rest of this call.
  void close() {
    if (closed_) return;
    closed_ = true;
    error_code ec;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    socket_.close(ec);
    for (RpcProgram* program : server_.programs_) program->closed(origin_.connection);
    server_.closed(shared_from_this());
  }

 private:
  void read() {
    if (closed_) return;
    socket_.async_read_some(asio::buffer(buffer_),
                            [self = shared_from_this()](const error_code& ec, std::size_t n) {
                              // After close(), a pending read still completes (aborted), and this
                              // check keeps it from touching the closed socket.
                              if (self->closed_) return;
                              if (ec) return self->close();
                              // unread_ points into buffer_, which is refilled only when unread_
                              // is empty, so the view stays valid across the records it holds.
                              self->unread_ = std::string_view(self->buffer_.data(), n);
                              self->take();
                            });
  }

  // Goes through the bytes read until a call waits for its reply.
  void take() {
    while (!closed_) {
      if (unread_.empty()) return read();
      switch (reader_.feed(unread_)) {
        // The loop goes back to the emptiness check, so the next read is issued only once all the
        // bytes read so far are taken.
        case RecordReader::Result::NeedMore:
          break;
        case RecordReader::Result::TooLong:
          server_.log_.event(server_.name_ + ": a record longer than " +
                             std::to_string(kMostRecord) + " bytes; connection closed");
          return close();
        case RecordReader::Result::Record: {
          // A weak pointer, so that an answer given after the connection closed is dropped rather
          // than keeping the connection alive or writing to a closed socket.
          std::weak_ptr<Connection> weak = weak_from_this();
          const bool answered = dispatch(server_.programs_, reader_.record(), origin_,
                                         [weak](const std::string& reply) {
                                           if (auto self = weak.lock()) self->send(reply);
                                         });
          // With an answer pending, nothing more is read; send() resumes take() once the reply is
          // written. A record with no answer lets the loop go straight on.
          if (answered) return;
          break;
        }
      }
    }
  }

  void send(const std::string& reply) {
    if (closed_) return;
    // writing_ keeps the record-marked reply alive until async_write completes, because
    // asio::buffer only refers to it. Only one write is ever in flight, so it is never overwritten
    // early.
    writing_ = markRecord(reply);
    asio::async_write(socket_, asio::buffer(writing_),
                      [self = shared_from_this()](const error_code& ec, std::size_t) {
                        if (self->closed_) return;
                        if (ec) return self->close();
                        // The rest of what was read, then the next read.
                        asio::post(self->socket_.get_executor(), [self] { self->take(); });
                      });
  }

  asio::ip::tcp::socket socket_;
  RpcStreamServer& server_;
  CallOrigin origin_{nextRpcConnection()};
  RecordReader reader_;
  std::array<char, std::size_t{16} * 1024> buffer_{};
  std::string_view unread_;
  std::string writing_;
  bool closed_ = false;
};

// The acceptor stays unopened until listen().
RpcStreamServer::RpcStreamServer(asio::io_context& io, std::vector<RpcProgram*> programs,
                                 const Log& log, std::string name)
    : programs_(std::move(programs)),
      log_(log),
      name_(std::move(name)),
      acceptor_(io),
      retry_(io) {}

RpcStreamServer::~RpcStreamServer() = default;

bool RpcStreamServer::listen(const asio::ip::tcp::endpoint& endpoint, error_code& ec) {
  // On failure, no accept is started and ec says why.
  ec = openListening(acceptor_, endpoint);
  if (ec) return false;
  accept();
  return true;
}

// When the acceptor is not open, the error is dropped and a default endpoint (port 0) comes back.
asio::ip::tcp::endpoint RpcStreamServer::endpoint() const {
  error_code ec;
  return acceptor_.local_endpoint(ec);
}

void RpcStreamServer::accept() {
  // Once 64 connections are open, no accept is pending; closed() starts one again when one of them
  // ends.
  if (stopped_ || connections_.size() >= kMostConnections) return;
  acceptor_.async_accept([this](const error_code& ec, asio::ip::tcp::socket socket) {
    if (stopped_) return;
    if (ec) {
      // stop() cancels this timer, so the wait ends with an error and accepting is not started
      // again.
      retry_.expires_after(kAcceptPause);
      retry_.async_wait([this](const error_code& waited) {
        if (!waited) accept();
      });
      return;
    }
    auto connection = std::make_shared<Connection>(std::move(socket), *this);
    connections_.insert(connection);
    connection->start();
    accept();
  });
}

void RpcStreamServer::closed(const std::shared_ptr<Connection>& connection) {
  // Checked before the erase: only a server whose accepting had stopped restarts it. Example: at
  // 64 connections one closes, leaving 63, and accept() resumes. Below 64 an accept is already
  // pending, so a second is never started.
  const bool wasFull = connections_.size() >= kMostConnections;
  connections_.erase(connection);
  if (wasFull && !stopped_) accept();
}

void RpcStreamServer::stop() {
  if (stopped_) return;
  stopped_ = true;
  error_code ignored;
  acceptor_.close(ignored);
  retry_.cancel();
  // A copy, because each close() erases its connection from connections_ through closed().
  const auto open = connections_;
  for (const auto& connection : open) connection->close();
}

}  // namespace orvex::server::vxi11
