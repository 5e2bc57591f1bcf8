// The operating system's requests to end the program: SIGINT and SIGTERM on
// POSIX systems; Ctrl+C, Ctrl+Break and closing the console on Windows.
#pragma once

#include <functional>
#include <memory>

#include "Net.h"

namespace orvex::server {

class StopRequests {
 public:
  // stop runs on the io_context's thread, once, with the request's name.
  StopRequests(asio::io_context& io, std::function<void(const char* why)> stop);
  ~StopRequests();
  StopRequests(const StopRequests&) = delete;
  StopRequests& operator=(const StopRequests&) = delete;

  // The program is about to end: a request waiting for it may return.
  void finished();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orvex::server
