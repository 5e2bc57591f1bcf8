// Form bodies (application/x-www-form-urlencoded) and the numbers in them:
// the request values the HTTP library leaves to the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::server::http {

struct FormField {
  std::string name;
  std::string value;
};

// The fields of a form body; nothing when it is malformed: a '%' not followed
// by two hex digits, or a decoded control character.
std::optional<std::vector<FormField>> parseForm(std::string_view body);

// The value of the first field with this name.
const std::string* findField(const std::vector<FormField>& fields, std::string_view name);

// A plain decimal number: [+|-] digits [. digits] [E [+|-] digits], nothing
// else (no blanks, units, MIN/MAX or infinity). Nothing for any other text.
std::optional<double> parseFormNumber(std::string_view text);

}  // namespace orvex::server::http
