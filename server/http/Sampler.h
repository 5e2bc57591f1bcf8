// The live readings: one client of the executor that reads the module at a
// fixed rate while anybody watches (a page's event stream) and not at all
// when nobody does. Every watcher gets the same samples, so ten pages cost
// the bus what one does. The last minutes are kept for a page that opens
// while others watch.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "Net.h"

#include "Client.h"

namespace orvex::server::http {

class Sampler {
 public:
  // A watcher's receiver of event-stream text ("data: ...\n\n").
  using Sink = std::function<void(const std::string&)>;

  static constexpr std::chrono::milliseconds kPeriod{200};
  // Twelve minutes of samples.
  static constexpr std::size_t kKept = std::size_t{12} * 60 * 5;

  // Reads the module in this slot.
  Sampler(asio::io_context& io, std::uint8_t slot);

  // Starts the readings if this is the first watcher; the sink gets the
  // samples kept so far at once. Returns the watcher's number.
  unsigned watch(Sink sink);
  void unwatch(unsigned watcher);
  std::size_t watchers() const { return sinks_.size(); }
  void stop();

 private:
  void schedule();
  void sample();

  asio::steady_timer timer_;
  Client client_;
  std::map<unsigned, Sink> sinks_;
  unsigned nextWatcher_ = 1;
  std::deque<std::string> kept_;  // samples as JSON objects, oldest first
  std::chrono::steady_clock::time_point next_;
  bool running_ = false;
};

}  // namespace orvex::server::http
