// ONC RPC's record marking on a byte stream: a record is one or more
// fragments, each behind a 4-byte header holding its length and, in the top
// bit, whether it ends the record. Records longer than a bound are refused,
// whatever their headers claim, before any of their bytes are kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvex::server::vxi11 {

class RecordReader {
 public:
  explicit RecordReader(std::size_t mostRecord) : mostRecord_(mostRecord) {}

  enum class Result { NeedMore, Record, TooLong };
  // Takes bytes from the front of `bytes` until a record is complete (then
  // record() holds it until the next call), the bytes run out, or a record
  // is longer than the bound (then the stream is beyond repair).
  Result feed(std::string_view& bytes);
  const std::string& record() const { return record_; }

 private:
  std::size_t mostRecord_;
  std::string record_;
  unsigned char header_[4] = {};
  std::size_t headerHave_ = 0;
  std::size_t fragmentLeft_ = 0;
  bool inFragment_ = false;
  bool lastFragment_ = false;
  bool complete_ = false;
};

// A record of one fragment.
std::string markRecord(std::string_view record);

}  // namespace orvex::server::vxi11
