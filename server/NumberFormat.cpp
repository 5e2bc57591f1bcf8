#include "NumberFormat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace orvex::server {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::size_t skipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && isDigit(text[i])) ++i;
  return i;
}

std::size_t skipSign(std::string_view text, std::size_t i) {
  return i < text.size() && (text[i] == '+' || text[i] == '-') ? i + 1 : i;
}

// The shortest digits that read back to the same value, laid out as Python
// writes a float: positional for exponents from -4 to 15, with ".0" on a
// whole number, else in exponent form with at least two exponent digits.
template <class Real>
std::string shortest(Real value) {
  if (!std::isfinite(value)) return std::string(kNoReading);
  std::array<char, 64> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::scientific);
  std::string scientific(buffer.data(), ec == std::errc{} ? end : buffer.data());
  const std::size_t e = scientific.find('e');
  if (e == std::string::npos) return scientific;
  const int exponent = std::stoi(scientific.substr(e + 1));
  constexpr int kLowestPositional = -4;
  constexpr int kFirstExponential = 16;
  if (exponent < kLowestPositional || exponent >= kFirstExponential) return scientific;
  const bool negative = scientific.front() == '-';
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
    if (scientific[i] != '.') digits += scientific[i];
  }
  // The decimal point goes after this many digits.
  const int point = exponent + 1;
  const auto count = static_cast<int>(digits.size());
  std::string text = negative ? "-" : "";
  if (point <= 0) {
    text += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (point >= count) {
    text += digits + std::string(static_cast<std::size_t>(point - count), '0') + ".0";
  } else {
    text += digits.substr(0, static_cast<std::size_t>(point)) + "." +
            digits.substr(static_cast<std::size_t>(point));
  }
  return text;
}

}  // namespace

DecimalNumber parseDecimal(std::string_view text) {
  DecimalNumber number;
  std::size_t i = skipSign(text, 0);
  const std::size_t mantissa = i;
  i = skipDigits(text, i);
  std::size_t digits = i - mantissa;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fraction = i + 1;
    i = skipDigits(text, fraction);
    digits += i - fraction;
  }
  if (digits == 0) return number;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    const std::size_t exponent = skipSign(text, i + 1);
    const std::size_t end = skipDigits(text, exponent);
    // An E without digits after it starts a suffix (as in 5E for nothing):
    // that is malformed, since no suffix begins with E.
    if (end == exponent) return number;
    i = end;
  }
  const std::string_view numeral = text.substr(0, i);
  std::size_t s = i;
  while (s < text.size() && (text[s] == ' ' || text[s] == '\t')) ++s;
  std::size_t e = s;
  while (e < text.size() && isLetter(text[e])) ++e;
  if (e != text.size()) return number;
  number.suffix = text.substr(s);

  // from_chars takes no leading '+'.
  std::string_view digitsText = numeral;
  if (!digitsText.empty() && digitsText.front() == '+') digitsText.remove_prefix(1);
  double value = 0;
  const auto [end, ec] =
      std::from_chars(digitsText.data(), digitsText.data() + digitsText.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Beyond what a double holds: too large is out of range, too small is
    // as good as zero.
    const double magnitude = std::strtod(std::string(digitsText).c_str(), nullptr);
    if (std::fabs(magnitude) > 1) {
      number.result = DecimalNumber::Result::OutOfRange;
      return number;
    }
    value = std::copysign(0.0, magnitude);
  } else if (ec != std::errc{} || end != digitsText.data() + digitsText.size()) {
    return number;
  }
  number.value = value;
  number.result = DecimalNumber::Result::Ok;
  return number;
}

std::string formatReal(float value) { return shortest(value); }
std::string formatReal(double value) { return shortest(value); }

}  // namespace orvex::server
