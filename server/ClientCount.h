// The clients of every kind (raw-socket connections and VXI-11 links)
// counted against one limit, and numbered in one sequence for the log.
#pragma once

#include <optional>

#include "Counters.h"

namespace orvex::server {

class ClientCount {
 public:
  explicit ClientCount(unsigned most) : most_(most) {}

  // The new client's number, or nothing when `most` clients are there.
  std::optional<unsigned> admit() {
    if (count_ >= most_) return std::nullopt;
    ++count_;
    ++counters().connections;
    return next_++;
  }
  void leave() {
    if (count_ > 0) --count_;
  }
  unsigned most() const { return most_; }
  // The clients there now.
  unsigned count() const { return count_; }

 private:
  unsigned most_;
  unsigned count_ = 0;
  unsigned next_ = 1;
};

}  // namespace orvex::server
