/*
 * A Connection stays alive through shared_from_this captured in each asio handler; received data
 * is framed into lines_, work runs one line per turn and appends replies to output_, and write
 * drains output_ through writing_.
 */
#include "Connection.h"

#include "Net.h"

#include "Executor.h"
#include "Transport.h"

namespace orvex::server {

namespace {

// Output a client has not read yet beyond which its input waits.
constexpr std::size_t kMostPendingOutput = std::size_t{1024} * 1024;

}  // namespace

Connection::Connection(asio::ip::tcp::socket socket, unsigned id, std::uint8_t slot,
                       Transport& transport, const Log& log)
    : socket_(std::move(socket)), id_(id), transport_(transport), log_(log) {
  client_.slot = slot;
}

void Connection::start() {
  error_code ec;
  // A failed option is ignored; with no delay, short replies leave at once.
  socket_.set_option(asio::ip::tcp::no_delay(true), ec);
  read();
}

void Connection::close() {
  // Completion handlers may call close again; the flag makes later calls do nothing.
  if (closed_) return;
  closed_ = true;
  error_code ec;
  socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
  socket_.close(ec);
  transport_.closed(shared_from_this());
}

void Connection::read() {
  // Reading resumes from work or a write completion once the queue empties and output drops below
  // 1 MiB.
  if (reading_ || inputEnded_ || closed_ || !lines_.empty() ||
      output_.size() >= kMostPendingOutput) {
    return;
  }
  reading_ = true;
  socket_.async_read_some(asio::buffer(input_),
                          [self = shared_from_this()](const error_code& ec, std::size_t n) {
                            self->reading_ = false;
                            if (self->closed_) return;
                            if (ec) {
                              // The end of input: what was asked is still
                              // answered, then the connection closes.
                              self->inputEnded_ = true;
                              // With a write in flight, its completion closes once output and
                              // lines drain.
                              if (self->writing_.empty()) self->close();
                              return;
                            }
                            self->received(n);
                          });
}

void Connection::received(std::size_t size) {
  framer_.feed(
      std::string_view(input_.data(), size),
      [this](std::string_view line) { lines_.emplace_back(std::string(line)); },
      [this] { lines_.emplace_back(std::nullopt); });
  work();
}

void Connection::work() {
  if (closed_) return;
  if (lines_.empty() || output_.size() >= kMostPendingOutput) return read();
  const std::optional<std::string> line = std::move(lines_.front());
  lines_.pop_front();
  if (!line) {
    log_.trace(id_, "<<", "(line longer than 65536 bytes dropped)");
    client_.report(ScpiError::InputBufferOverrun);
  } else {
    log_.trace(id_, "<<", *line);
    if (auto reply = executeLine(client_, *line)) {
      log_.trace(id_, ">>", *reply);
      output_ += *reply;
      output_ += '\n';
    }
  }
  write();
  // The next line runs from a posted handler, so other clients' handlers run in between;
  // workPosted_ keeps at most one such post pending.
  if (workPosted_) return;
  workPosted_ = true;
  asio::post(socket_.get_executor(), [self = shared_from_this()] {
    self->workPosted_ = false;
    self->work();
  });
}

void Connection::write() {
  if (!writing_.empty() || output_.empty() || closed_) return;
  // After the swap, output_ collects new replies while writing_ stays unchanged, as the pending
  // write reads it.
  writing_.swap(output_);
  asio::async_write(socket_, asio::buffer(writing_),
                    [self = shared_from_this()](const error_code& ec, std::size_t) {
                      self->writing_.clear();
                      if (self->closed_) return;
                      if (ec) return self->close();
                      if (self->inputEnded_ && self->output_.empty() && self->lines_.empty()) {
                        return self->close();
                      }
                      self->write();
                      // Output just shrank, so lines or reading paused by the limit resume.
                      if (!self->workPosted_) self->work();
                    });
}

}  // namespace orvex::server
