/*
 * Turns a link's device name into a module slot. "inst0" gives the server's own slot, and "slot"
 * followed by one to three plain decimal digits gives that number when it is at most 255. The
 * prefix helper folds only ASCII A to Z to lower case, so the prefixes it is given must be written
 * in lower case.
 */
#include "DeviceName.h"

#include <charconv>
#include <system_error>

namespace orvex::server::vxi11 {

namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i];
    // Only ASCII capitals are folded; other bytes must match exactly.
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<std::uint8_t> slotOfDevice(std::string_view name, std::uint8_t serverSlot) {
  // The size must be exactly 5, so "inst01" falls through to the slot check and fails there.
  if (name.size() == 5 && startsWithIgnoringCase(name, "inst0")) return serverSlot;
  if (!startsWithIgnoringCase(name, "slot")) return std::nullopt;
  const std::string_view digits = name.substr(4);
  // Plain decimal digits: no sign, no blanks, no leading zeros but "0".
  if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits.front() == '0') ||
      digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  // With at most three digits, from_chars cannot overflow; "slot42" gives 42, while "slot300"
  // passes this parse and is refused below.
  unsigned slot = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), slot);
  if (slot > 255) return std::nullopt;
  return static_cast<std::uint8_t>(slot);
}

}  // namespace orvex::server::vxi11
