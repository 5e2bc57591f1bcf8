/*
 * Reads and writes ONC RPC record marking. RecordReader::feed is a state machine that takes chunks
 * of any size. It gathers the 4 header bytes, which may span calls, then that fragment's bytes,
 * and appends them to record_ until a fragment flagged as last ends the record. The finished
 * record stays in place until the next feed. markRecord writes a whole record as one last
 * fragment.
 */
#include "RecordMarking.h"

#include <algorithm>

namespace orvex::server::vxi11 {

namespace {

constexpr std::uint32_t kLastFragment = 0x80000000U;

}  // namespace

RecordReader::Result RecordReader::feed(std::string_view& bytes) {
  // Clearing waits until the next call, so record() stays readable after feed returns Record.
  if (complete_) {
    record_.clear();
    complete_ = false;
  }
  while (!bytes.empty()) {
    if (!inFragment_) {
      const std::size_t take = std::min(bytes.size(), 4 - headerHave_);
      for (std::size_t i = 0; i < take; ++i) header_[headerHave_++] = bytes[i];
      bytes.remove_prefix(take);
      // headerHave_ keeps the count between calls, so a header split across chunks is joined.
      if (headerHave_ < 4) return Result::NeedMore;
      const std::uint32_t word = (std::uint32_t{header_[0]} << 24) |
                                 (std::uint32_t{header_[1]} << 16) |
                                 (std::uint32_t{header_[2]} << 8) | header_[3];
      headerHave_ = 0;
      lastFragment_ = (word & kLastFragment) != 0;
      fragmentLeft_ = word & ~kLastFragment;
      // The check is against the room left, so the bound covers all fragments together. With a
      // bound of 1000 and 600 bytes kept, a 500-byte fragment gives TooLong before any of its
      // bytes are stored.
      if (fragmentLeft_ > mostRecord_ - record_.size()) return Result::TooLong;
      inFragment_ = true;
    }
    const std::size_t take = std::min(bytes.size(), fragmentLeft_);
    record_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    fragmentLeft_ -= take;
    // NeedMore here means the bytes ran out in the middle of a fragment.
    if (fragmentLeft_ > 0) return Result::NeedMore;
    inFragment_ = false;
    // Bytes after a complete record stay in `bytes` for the caller's next feed.
    if (lastFragment_) {
      complete_ = true;
      return Result::Record;
    }
  }
  return Result::NeedMore;
}

std::string markRecord(std::string_view record) {
  const auto size = static_cast<std::uint32_t>(record.size()) | kLastFragment;
  std::string marked;
  marked.reserve(record.size() + 4);
  // Big-endian header: a 5-byte record gets the bytes 80 00 00 05.
  for (int shift = 24; shift >= 0; shift -= 8) marked += static_cast<char>((size >> shift) & 0xFF);
  marked.append(record);
  return marked;
}

}  // namespace orvex::server::vxi11
