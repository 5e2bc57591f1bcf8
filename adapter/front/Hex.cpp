/*
 * Turns numbers and bytes into upper-case hex text through the kDigits table, and turns hex text
 * back into bytes through digitValue, which accepts either case.
 */
#include "Hex.h"

#include <algorithm>

namespace tarvish {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

void appendByte(std::string& out, std::uint8_t b) {
  out += kDigits[b >> 4];
  out += kDigits[b & 0x0F];
}

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string hexNumber(std::uint32_t value, int digits) {
  // shown counts the significant digits, at least 1 and at most 8. For 0x176 the shifts by 4 and 8
  // leave 0x17 and 0x1, and the shift by 12 leaves 0, so shown is 3. Taking the max with digits
  // (2) keeps 3, giving "0x176"; with digits 4, 0x100 also has 3 digits and becomes "0x0100".
  int shown = 1;
  while (shown < 8 && (value >> (4 * shown)) != 0) ++shown;
  // digits is capped at 8, so a larger request still prints no more than the eight digits a 32-bit
  // value has.
  shown = std::max(shown, std::min(digits, 8));
  std::string out = "0x";
  for (int i = shown - 1; i >= 0; --i) out += kDigits[(value >> (4 * i)) & 0x0F];
  return out;
}

std::string hexBytes(std::span<const std::uint8_t> bytes, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) out += separator;
    appendByte(out, bytes[i]);
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> parseHexBytes(std::string_view text) {
  // An odd length is refused before the loop, so text[i + 1] never runs past the end. Empty text
  // gives an empty vector, not none.
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = digitValue(text[i]);
    const int low = digitValue(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // For example, "1f" gives 1 * 16 + 15 = 31.
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return bytes;
}

}  // namespace tarvish
