/*
 * Derives a mnemonic's short and long forms and compares text against them regardless of ASCII
 * case. shortForm keeps every character that is not a lower-case letter.
 */
#include "Mnemonic.h"

namespace orvex::server {

std::string shortForm(std::string_view mnemonic) {
  std::string result;
  for (const char c : mnemonic) {
    if (c < 'a' || c > 'z') result += c;
  }
  return result;
}

std::string longForm(std::string_view mnemonic) {
  std::string result;
  for (const char c : mnemonic) result += upperCase(c);
  return result;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upperCase(a[i]) != upperCase(b[i])) return false;
  }
  return true;
}

bool namesMnemonic(std::string_view text, std::string_view mnemonic) {
  // "pos" and "Positive" both name POSitive, but "POSI" names neither form.
  return equalsIgnoringCase(text, mnemonic) || equalsIgnoringCase(text, shortForm(mnemonic));
}

}  // namespace orvex::server
