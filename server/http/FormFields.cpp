/*
 * Decodes urlencoded form bodies into name/value pairs. Checks that a form value is a plain
 * decimal number before handing it to parseDecimal. Any decoding failure rejects the whole body,
 * not just one field.
 */
#include "FormFields.h"

#include "NumberFormat.h"

namespace orvex::server::http {

namespace {

// Longer numbers are no setting of this module.
constexpr std::size_t kLongestNumber = 32;

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// '+' becomes a space and %XX a byte: "a%2Bb+c" gives "a+b c". Control bytes reject the text,
// whether literal or decoded.
std::optional<std::string> decode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      c = ' ';
    } else if (c == '%') {
      // A '%' needs two more characters. For "%4" at the end, i + 2 equals the size and decoding
      // fails.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hexDigit(text[i + 1]);
      const int low = hexDigit(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return std::nullopt;
    decoded += c;
  }
  return decoded;
}

}  // namespace

std::optional<std::vector<FormField>> parseForm(std::string_view body) {
  std::vector<FormField> fields;
  while (!body.empty()) {
    const std::size_t end = body.find('&');
    const std::string_view pair = body.substr(0, end);
    body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    // Empty pairs, as from "&&" or a trailing '&', are skipped.
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    const auto name = decode(pair.substr(0, equals));
    // A pair without '=' gets an empty value: "flag" gives name flag and value "".
    const auto value =
        decode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
    if (!name || !value) return std::nullopt;
    fields.push_back({*name, *value});
  }
  return fields;
}

const std::string* findField(const std::vector<FormField>& fields, std::string_view name) {
  for (const FormField& field : fields) {
    if (field.name == name) return &field.value;
  }
  return nullptr;
}

std::optional<double> parseFormNumber(std::string_view text) {
  // Length and character checks come first, so parseDecimal only sees short runs of digits, signs,
  // points and exponent letters. The suffix check then rejects anything left over.
  if (text.empty() || text.size() > kLongestNumber) return std::nullopt;
  for (const char c : text) {
    const bool allowed =
        (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
    if (!allowed) return std::nullopt;
  }
  const DecimalNumber number = parseDecimal(text);
  if (number.result != DecimalNumber::Result::Ok || !number.suffix.empty()) return std::nullopt;
  return number.value;
}

}  // namespace orvex::server::http
