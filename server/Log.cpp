/*
 * Writes log lines to standard error, each built whole, written with one fwrite and flushed. Trace
 * lines are escaped and then go out through event.
 */
#include "Log.h"

#include <cstdio>

namespace orvex::server {

void Log::event(std::string_view text) const {
  std::string line = "Orvex-Server: ";
  line += text;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void Log::trace(unsigned client, std::string_view direction, std::string_view text) const {
  if (!trace_) return;
  std::string line = "client " + std::to_string(client) + " " + std::string(direction) + " ";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, so an escaped byte cannot be confused with a literal backslash
    // in the text.
    if (byte < 0x20 || byte >= 0x7F || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      line += escaped;
    } else {
      line += c;
    }
  }
  event(line);
}

}  // namespace orvex::server
