/*
 * Compiles each row of the command table into a HeaderPattern once. A parsed header then takes the
 * first pattern whose common and query flags and nodes all match. Matching is a recursive walk
 * that may skip optional nodes and records the numeric suffix of a suffix-taking node, which
 * becomes a 0-based channel. match tries a relative header under the previous prefix before trying
 * it from the root.
 */
#include "HeaderMatch.h"

#include <string>
#include <string_view>

#include "Mnemonic.h"

namespace orvex::server {

namespace {

PatternNode compileNode(std::string_view text, bool optional) {
  PatternNode node;
  node.optional = optional;
  // A trailing '#' marks a node that takes a numeric suffix.
  if (!text.empty() && text.back() == '#') {
    node.suffix = true;
    text.remove_suffix(1);
  }
  node.shortForm = shortForm(text);
  node.longForm = longForm(text);
  return node;
}

HeaderPattern compile(const Command& command) {
  std::string_view text = command.pattern;
  // The pattern text is read at both ends unguarded, so it must not be empty. For "*IDN?", common
  // and query are both set and the single node is IDN.
  HeaderPattern pattern{&command, text.front() == '*', text.back() == '?', {}};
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
    // For "[:SOURce]:VOLTage", the first pass yields SOURce as optional and drops the ']'. The
    // second pass yields VOLTage as required.
    const std::size_t end = text.find_first_of(":[]");
    pattern.nodes.push_back(compileNode(text.substr(0, end), optional));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    if (!text.empty() && text.front() == ']') text.remove_prefix(1);
  }
  return pattern;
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
  // An optional node is first tried as absent. It is matched against the input only if the rest of
  // the pattern fails without it.
  if (node.optional && matches(pattern, p + 1, input, i, suffix)) return true;
  if (i == input.size()) return false;
  const HeaderNode& in = input[i];
  // Input names are compared exactly with the upper-case short and long forms, so they must arrive
  // upper-cased.
  if (in.name != node.shortForm && in.name != node.longForm) return false;
  if (!in.suffix.empty() && !node.suffix) return false;
  if (!matches(pattern, p + 1, input, i + 1, suffix)) return false;
  // The suffix is set only on the way back from a full match, so a failed branch leaves none
  // behind.
  if (node.suffix) suffix = Suffix{!in.suffix.empty(), in.suffix};
  return true;
}

}  // namespace

HeaderMatcher::HeaderMatcher(std::span<const Command> table) {
  for (const Command& c : table) patterns_.push_back(compile(c));
}

HeaderMatch HeaderMatcher::lookUp(const ParsedUnit& unit, std::vector<HeaderNode> path) const {
  HeaderMatch result;
  for (const HeaderPattern& pattern : patterns_) {
    Suffix suffix;
    if (pattern.common != unit.common || pattern.query != unit.query ||
        !matches(pattern.nodes, 0, path, 0, suffix)) {
      continue;
    }
    // Channels 1 (X) and 2 (Y); no more than three digits are worth reading.
    const unsigned n = suffix.digits.empty() || suffix.digits.size() > 3
                           ? (suffix.given ? 0 : 1)
                           : static_cast<unsigned>(std::stoul(suffix.digits));
    // The first pattern that matches decides: a bad suffix ends the search rather than trying
    // later rows.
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

HeaderMatch HeaderMatcher::match(const ParsedUnit& unit,
                                 const std::vector<HeaderNode>& prefix) const {
  // Common headers, rooted headers and the first header of a line skip the relative try.
  if (!unit.common && !unit.rooted && !prefix.empty()) {
    std::vector<HeaderNode> below = prefix;
    below.insert(below.end(), unit.nodes.begin(), unit.nodes.end());
    HeaderMatch relative = lookUp(unit, std::move(below));
    // An out-of-range suffix under the prefix is final, but an undefined relative header falls
    // back to a lookup from the root.
    if (relative.command != nullptr || relative.error == ScpiError::HeaderSuffixOutOfRange) {
      return relative;
    }
  }
  return lookUp(unit, unit.nodes);
}

}  // namespace orvex::server
