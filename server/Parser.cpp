#include "Parser.h"

#include "Mnemonic.h"

namespace orvex::server {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Control characters (except the tab) and bytes beyond ASCII are no part of
// the syntax anywhere outside a quoted string.
bool isForeign(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && c != '\t') || byte >= 0x7F;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Calls visit(i) for the position of each character outside quotes, until
// it returns false. Returns false when text ends inside a quote.
template <class Visit>
bool scanOutsideQuotes(std::string_view text, Visit visit) {
  char quote = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;  // a doubled quote reopens at once
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (!visit(i)) {
      return true;
    }
  }
  return quote == 0;
}

// Splits text at each separator outside quotes. Returns false when a quote
// is left open.
bool splitOutsideQuotes(std::string_view text, char separator,
                        std::vector<std::string_view>& parts) {
  std::size_t start = 0;
  const bool closed = scanOutsideQuotes(text, [&](std::size_t i) {
    if (text[i] == separator) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
    return true;
  });
  parts.push_back(text.substr(start));
  return closed;
}

// A mnemonic: a letter, then letters, digits or '_'; trailing digits are its
// numeric suffix.
bool parseNode(std::string_view text, HeaderNode& node) {
  if (text.empty() || !isLetter(text.front())) return false;
  std::size_t end = text.size();
  while (end > 0 && isDigit(text[end - 1])) --end;
  for (std::size_t i = 0; i < end; ++i) {
    const char c = text[i];
    if (!isLetter(c) && !isDigit(c) && c != '_') return false;
    node.name += upperCase(c);
  }
  node.suffix = std::string(text.substr(end));
  return true;
}

std::optional<ScpiError> parseHeader(std::string_view header, ParsedUnit& unit) {
  if (!header.empty() && header.back() == '?') {
    unit.query = true;
    header.remove_suffix(1);
  }
  if (!header.empty() && header.front() == '*') {
    unit.common = true;
    header.remove_prefix(1);
    HeaderNode node;
    if (!parseNode(header, node)) return ScpiError::SyntaxError;
    unit.nodes.push_back(std::move(node));
    return std::nullopt;
  }
  if (!header.empty() && header.front() == ':') {
    unit.rooted = true;
    header.remove_prefix(1);
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = header.find(':', start);
    HeaderNode node;
    if (!parseNode(header.substr(start, colon - start), node)) return ScpiError::SyntaxError;
    unit.nodes.push_back(std::move(node));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string_view> splitUnits(std::string_view line) {
  std::vector<std::string_view> units;
  splitOutsideQuotes(line, ';', units);
  return units;
}

UnitSyntax parseUnit(std::string_view text) {
  UnitSyntax result;
  text = trim(text);
  if (text.empty()) {
    result.error = ScpiError::SyntaxError;
    return result;
  }
  // Foreign bytes outside quotes make the whole unit meaningless.
  bool foreign = false;
  scanOutsideQuotes(text, [&](std::size_t i) {
    foreign = isForeign(text[i]);
    return !foreign;
  });
  if (foreign) {
    result.error = ScpiError::CommandError;
    return result;
  }
  std::size_t headerEnd = 0;
  while (headerEnd < text.size() && !isBlank(text[headerEnd])) ++headerEnd;
  if (auto error = parseHeader(text.substr(0, headerEnd), result.unit)) {
    result.error = error;
    return result;
  }
  const std::string_view rest = trim(text.substr(headerEnd));
  if (rest.empty()) return result;
  std::vector<std::string_view> parameters;
  if (!splitOutsideQuotes(rest, ',', parameters)) {
    result.error = ScpiError::SyntaxError;
    return result;
  }
  for (std::string_view p : parameters) {
    p = trim(p);
    if (p.empty()) {
      result.error = ScpiError::SyntaxError;
      return result;
    }
    result.unit.parameters.push_back(p);
  }
  return result;
}

}  // namespace orvex::server
