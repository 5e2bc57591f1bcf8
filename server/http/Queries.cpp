/*
 * Runs SCPI queries for the web pages through executeLine, and turns the replies into fields,
 * numbers and the module's identity.
 */
#include "Queries.h"

#include "Executor.h"
#include "NumberFormat.h"

namespace orvex::server::http {

std::optional<std::string> ask(Client& client, std::string_view query) {
  std::optional<std::string> reply = executeLine(client, query);
  // The error queue, not the reply, decides failure; clearing it keeps one failing query from
  // making every later ask on this client fail too.
  if (client.errors.count() != 0) {
    client.errors.clear();
    return std::nullopt;
  }
  return reply;
}

std::optional<double> readingNumber(std::string_view text) {
  if (text == kNoReading) return std::nullopt;
  const DecimalNumber number = parseDecimal(text);
  // A number followed by anything, such as a unit suffix, is refused as a whole.
  if (number.result != DecimalNumber::Result::Ok || !number.suffix.empty()) return std::nullopt;
  return number.value;
}

std::optional<double> askNumber(Client& client, std::string_view query) {
  const auto reply = ask(client, query);
  return reply ? readingNumber(*reply) : std::nullopt;
}

std::vector<std::string> replyFields(const std::string& reply) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = reply.find(',', start);
    // With no comma left, comma is npos and substr takes the rest; e.g. "1.2, 3.4" gives "1.2" and
    // "3.4", and an empty reply gives one empty field.
    std::string field = reply.substr(start, comma - start);
    const std::size_t first = field.find_first_not_of(' ');
    const std::size_t last = field.find_last_not_of(' ');
    fields.push_back(first == std::string::npos ? "" : field.substr(first, last - first + 1));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

std::optional<Identity> askIdentity(Client& client) {
  const auto idn = ask(client, "*IDN?");
  if (!idn) return std::nullopt;
  const std::vector<std::string> fields = replyFields(*idn);
  if (fields.size() != 4) return std::nullopt;
  Identity identity{fields[0], fields[1], fields[2], fields[3], ""};
  if (const auto description = ask(client, "SYSTem:MODule:IDENtity?")) {
    // A string response: its quotes off, doubled quotes single again.
    std::string text;
    // Skips the first and last characters, the quotes, and the character after each quote, so the
    // reply "a""b" with its outer quotes gives a"b.
    for (std::size_t i = 1; i + 1 < description->size(); ++i) {
      text += (*description)[i];
      if ((*description)[i] == '"') ++i;
    }
    identity.description = text;
  }
  return identity;
}

}  // namespace orvex::server::http
