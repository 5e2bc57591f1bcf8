// The rules of a mnemonic, in one place: the tables write a mnemonic in its
// long form with its short form in upper case ("POSitive"); a client may
// send either form, in any case.
#pragma once

#include <string>
#include <string_view>

namespace orvex::server {

// A letter in upper case; any other character as it is.
constexpr char upperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The short form: the mnemonic's upper-case letters and other characters
// ("POSitive" -> "POS").
std::string shortForm(std::string_view mnemonic);

// The long form, all in upper case ("POSitive" -> "POSITIVE").
std::string longForm(std::string_view mnemonic);

bool equalsIgnoringCase(std::string_view a, std::string_view b);

// Whether text is the mnemonic in its short or long form, in any case.
bool namesMnemonic(std::string_view text, std::string_view mnemonic);

}  // namespace orvex::server
