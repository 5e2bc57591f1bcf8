#include "HeaderMatch.h"

#include <string>
#include <string_view>

namespace orvex::server {

namespace {

struct PatternNode {
  std::string shortForm;
  std::string longForm;
  bool optional = false;
  bool suffix = false;
};

struct Pattern {
  const Command* command;
  bool common;
  bool query;
  std::vector<PatternNode> nodes;
};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

PatternNode compileNode(std::string_view text, bool optional) {
  PatternNode node;
  node.optional = optional;
  if (!text.empty() && text.back() == '#') {
    node.suffix = true;
    text.remove_suffix(1);
  }
  for (const char c : text) {
    node.longForm += upper(c);
    if (c < 'a' || c > 'z') node.shortForm += c;
  }
  return node;
}

Pattern compile(const Command& command) {
  std::string_view text = command.pattern;
  Pattern pattern{&command, text.front() == '*', text.back() == '?', {}};
  if (pattern.query) text.remove_suffix(1);
  if (pattern.common) {
    text.remove_prefix(1);
    pattern.nodes.push_back(compileNode(text, false));
    return pattern;
  }
  // Nodes are separated by ':'; "[:NAME]" is an optional node.
  while (!text.empty()) {
    bool optional = false;
    if (text.front() == '[') {
      optional = true;
      text.remove_prefix(1);
    }
    if (!text.empty() && text.front() == ':') text.remove_prefix(1);
    const std::size_t end = text.find_first_of(":[]");
    pattern.nodes.push_back(compileNode(text.substr(0, end), optional));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    if (!text.empty() && text.front() == ']') text.remove_prefix(1);
  }
  return pattern;
}

const std::vector<Pattern>& patterns() {
  static const std::vector<Pattern> compiled = [] {
    std::vector<Pattern> all;
    for (const Command& c : commandTable()) all.push_back(compile(c));
    return all;
  }();
  return compiled;
}

// The suffix of a matched node: "" stands for 1.
struct Suffix {
  bool given = false;
  std::string digits;
};

bool matches(const std::vector<PatternNode>& pattern, std::size_t p,
             const std::vector<HeaderNode>& input, std::size_t i, Suffix& suffix) {
  if (p == pattern.size()) return i == input.size();
  const PatternNode& node = pattern[p];
  if (node.optional && matches(pattern, p + 1, input, i, suffix)) return true;
  if (i == input.size()) return false;
  const HeaderNode& in = input[i];
  if (in.name != node.shortForm && in.name != node.longForm) return false;
  if (!in.suffix.empty() && !node.suffix) return false;
  if (!matches(pattern, p + 1, input, i + 1, suffix)) return false;
  if (node.suffix) suffix = Suffix{!in.suffix.empty(), in.suffix};
  return true;
}

HeaderMatch lookUp(const ParsedUnit& unit, std::vector<HeaderNode> path) {
  HeaderMatch result;
  for (const Pattern& pattern : patterns()) {
    Suffix suffix;
    if (pattern.common != unit.common || pattern.query != unit.query ||
        !matches(pattern.nodes, 0, path, 0, suffix)) {
      continue;
    }
    // Channels 1 (X) and 2 (Y); no more than three digits are worth reading.
    const unsigned n = suffix.digits.empty() || suffix.digits.size() > 3
                           ? (suffix.given ? 0 : 1)
                           : static_cast<unsigned>(std::stoul(suffix.digits));
    if (n < 1 || n > 2) {
      result.error = ScpiError::HeaderSuffixOutOfRange;
      return result;
    }
    result.command = pattern.command;
    result.channel = static_cast<std::uint8_t>(n - 1);
    result.path = std::move(path);
    return result;
  }
  result.error = ScpiError::UndefinedHeader;
  return result;
}

}  // namespace

HeaderMatch matchHeader(const ParsedUnit& unit, const std::vector<HeaderNode>& prefix) {
  if (!unit.common && !unit.rooted && !prefix.empty()) {
    std::vector<HeaderNode> below = prefix;
    below.insert(below.end(), unit.nodes.begin(), unit.nodes.end());
    HeaderMatch relative = lookUp(unit, std::move(below));
    if (relative.command != nullptr || relative.error == ScpiError::HeaderSuffixOutOfRange) {
      return relative;
    }
  }
  return lookUp(unit, unit.nodes);
}

}  // namespace orvex::server
