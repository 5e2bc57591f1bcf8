// A client's error queue: oldest first, bounded. When it is full, its last
// entry becomes "Queue overflow" and later errors are lost until it is read.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "ScpiError.h"

namespace orvex::server {

struct ErrorEntry {
  int code = 0;
  std::string text;  // the standard text, and ";detail" where there is one
};

class ErrorQueue {
 public:
  static constexpr std::size_t kCapacity = 16;

  void push(ScpiError error, std::string_view detail = {});
  // The oldest entry, removed; 0,"No error" when the queue is empty.
  ErrorEntry pop();
  std::size_t count() const { return entries_.size(); }
  void clear() { entries_.clear(); }

 private:
  std::deque<ErrorEntry> entries_;
};

}  // namespace orvex::server
