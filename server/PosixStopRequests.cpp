#include <csignal>

#include "Net.h"

#include "StopRequests.h"

namespace orvex::server {

struct StopRequests::Impl {
  explicit Impl(asio::io_context& io) : signals(io, SIGINT, SIGTERM) {}
  asio::signal_set signals;
};

StopRequests::StopRequests(asio::io_context& io, std::function<void(const char*)> stop)
    : impl_(std::make_unique<Impl>(io)) {
  // A client or a reader of standard output that goes away must not end the
  // program.
  std::signal(SIGPIPE, SIG_IGN);
  impl_->signals.async_wait([stop = std::move(stop)](const error_code& ec, int signal) {
    if (!ec) stop(signal == SIGINT ? "SIGINT" : "SIGTERM");
  });
}

StopRequests::~StopRequests() {
  error_code ignored;
  impl_->signals.cancel(ignored);
}

void StopRequests::finished() {
  error_code ignored;
  impl_->signals.cancel(ignored);
}

}  // namespace orvex::server
