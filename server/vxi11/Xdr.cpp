/*
 * Writes and reads XDR values one byte at a time, most significant byte first, and opaque data as
 * a length word followed by the bytes and zero padding up to a multiple of four.
 */
#include "Xdr.h"

namespace orvex::server::vxi11 {

namespace {

// Rounds up to a multiple of four: 5 gives 8 and 8 stays 8.
constexpr std::size_t padded(std::size_t size) { return (size + 3) & ~std::size_t{3}; }

}  // namespace

std::uint32_t XdrReader::u32() {
  // at_ never passes the input's size, so the subtraction cannot wrap.
  if (!ok_ || bytes_.size() - at_ < 4) {
    ok_ = false;
    return 0;
  }
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes_[at_++]);
  return value;
}

std::string_view XdrReader::opaque(std::size_t most) {
  const std::uint32_t size = u32();
  // The padding has to fit too, but the view returned leaves it out.
  if (!ok_ || size > most || padded(size) > bytes_.size() - at_) {
    ok_ = false;
    return {};
  }
  const std::string_view data = bytes_.substr(at_, size);
  at_ += padded(size);
  return data;
}

XdrWriter& XdrWriter::u32(std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    bytes_ += static_cast<char>((value >> shift) & 0xFF);
  }
  return *this;
}

XdrWriter& XdrWriter::opaque(std::string_view data) {
  u32(static_cast<std::uint32_t>(data.size()));
  bytes_.append(data);
  bytes_.append(padded(data.size()) - data.size(), '\0');
  return *this;
}

}  // namespace orvex::server::vxi11
