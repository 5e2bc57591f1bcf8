/*
 * Keeps one client's SCPI errors in a deque of at most kCapacity entries. push appends while there
 * is room, and pop hands back the oldest entry, or the no-error entry when the queue is empty.
 */
#include "ErrorQueue.h"

namespace orvex::server {

void ErrorQueue::push(ScpiError error, std::string_view detail) {
  ErrorEntry entry{errorCode(error), errorText(error)};
  if (!detail.empty()) {
    entry.text += ';';
    entry.text += detail;
  }
  if (entries_.size() < kCapacity) {
    entries_.push_back(std::move(entry));
    return;
  }
  const int overflow = errorCode(ScpiError::QueueOverflow);
  // The overflow entry is written only once, so further errors while the queue is full change
  // nothing.
  if (entries_.back().code != overflow) {
    entries_.back() = ErrorEntry{overflow, errorText(ScpiError::QueueOverflow)};
  }
}

ErrorEntry ErrorQueue::pop() {
  if (entries_.empty())
    return ErrorEntry{errorCode(ScpiError::NoError), errorText(ScpiError::NoError)};
  ErrorEntry entry = std::move(entries_.front());
  entries_.pop_front();
  return entry;
}

}  // namespace orvex::server
