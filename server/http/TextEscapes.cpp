/*
 * Escapes text byte by byte, for markup as character references and for JSON as a quoted literal.
 */
#include "TextEscapes.h"

#include <cstdio>

namespace orvex::server::http {

std::string escapeMarkup(std::string_view text) {
  std::string escaped;
  // The escaped text is at least as long as the input, so this is a lower bound.
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string jsonString(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      // Replies are ASCII; anything else is shown by its code.
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", byte);
      json += code;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

}  // namespace orvex::server::http
