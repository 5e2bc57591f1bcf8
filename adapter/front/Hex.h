// Numbers and bytes as hexadecimal text, the way the trace, the error texts,
// TARVISH_REPLY and the state file write them: upper-case digits, two per
// byte.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvish {

// "0x" and at least digits digits: hexNumber(0x100, 4) is "0x0100",
// hexNumber(0x176, 2) is "0x176".
std::string hexNumber(std::uint32_t value, int digits);

// "0x1F" for a command code.
inline std::string hexCode(std::uint8_t code) { return hexNumber(code, 2); }

// The bytes as pairs of digits joined by separator: "15 80 01".
std::string hexBytes(std::span<const std::uint8_t> bytes, std::string_view separator);

// Pairs of hex digits, either case, no separators; nothing for an odd count
// or a character that is not a hex digit.
std::optional<std::vector<std::uint8_t>> parseHexBytes(std::string_view text);

}  // namespace tarvish
