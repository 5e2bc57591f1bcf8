// Numbers on the wire: decimal numeric parameters (NR1, NR2 and NR3, with an
// optional unit suffix) in, integers and reals out.
#pragma once

#include <string>
#include <string_view>

namespace orvex::server {

// SCPI's not-a-number: the reply for "no reading".
inline constexpr std::string_view kNoReading = "9.91E+37";

struct DecimalNumber {
  enum class Result { Ok, Malformed, OutOfRange };
  Result result = Result::Malformed;
  double value = 0;
  std::string_view suffix;  // the letters after the number, blanks skipped
};

// [+|-] digits [. digits] [E [+|-] digits], at least one digit in the
// mantissa, then optional blanks and a suffix of letters.
DecimalNumber parseDecimal(std::string_view text);

// The shortest decimal that reads back to the same 32-bit float, written as
// Python writes a float: "1.0", "2.5", "1e-05".
std::string formatReal(float value);
// The same for a 64-bit value (the uptime).
std::string formatReal(double value);

}  // namespace orvex::server
