// XDR, the byte order of ONC RPC: big-endian 32-bit words, and opaque bytes
// and strings with their length in front, padded to a multiple of four.
// The reader never reads past its input: a value that does not fit marks the
// reader as failed and reads as zero or empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvex::server::vxi11 {

class XdrReader {
 public:
  explicit XdrReader(std::string_view bytes) : bytes_(bytes) {}

  std::uint32_t u32();
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  bool boolean() { return u32() != 0; }
  // Variable-length opaque data or a string of at most `most` bytes.
  std::string_view opaque(std::size_t most);

  // False once a read ran past the end or a length was over its bound.
  bool ok() const { return ok_; }
  void fail() { ok_ = false; }
  std::string_view rest() const { return bytes_.substr(at_); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

class XdrWriter {
 public:
  XdrWriter& u32(std::uint32_t value);
  XdrWriter& i32(std::int32_t value) { return u32(static_cast<std::uint32_t>(value)); }
  XdrWriter& boolean(bool value) { return u32(value ? 1 : 0); }
  XdrWriter& opaque(std::string_view data);

  const std::string& bytes() const { return bytes_; }
  std::string take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

}  // namespace orvex::server::vxi11
