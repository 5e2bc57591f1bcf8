/*
 * Turns arbitrary text into reply pieces: printable() maps every control or non-ASCII byte to a
 * blank, quoted() wraps the result as a string response, plainField() also blanks separators and
 * trims, and bufferText() cuts a fixed buffer at its first NUL.
 */
#include "ReplyText.h"

#include <cstring>

namespace orvex::server {

namespace {

char printable(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte >= 0x7F ? ' ' : c;
}

}  // namespace

std::string quoted(std::string_view text) {
  std::string result = "\"";
  for (const char c : text) {
    // Doubling keeps the quote inside the string: a"b becomes "a""b".
    if (c == '"') result += '"';
    result += printable(c);
  }
  result += '"';
  return result;
}

std::string plainField(std::string_view text) {
  std::string result;
  for (const char c : text) {
    const char p = printable(c);
    result += (p == ',' || p == ';' || p == '"' || p == '\'') ? ' ' : p;
  }
  const std::size_t first = result.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return result.substr(first, result.find_last_not_of(' ') - first + 1);
}

std::string bufferText(const char* buffer, std::size_t size) {
  const void* end = std::memchr(buffer, 0, size);
  return {buffer,
          end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - buffer) : size};
}

}  // namespace orvex::server
