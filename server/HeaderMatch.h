// Finds the command table's row for a parsed header: mnemonics in short or
// long form, optional nodes, the channel suffix.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Parser.h"
#include "ScpiCommandTable.h"

namespace orvex::server {

struct HeaderMatch {
  const Command* command = nullptr;
  std::optional<ScpiError> error;  // -113 or -114 when there is no command
  std::uint8_t channel = 0;
  // The header's nodes from the root, as they matched: the next header of
  // the line that does not start with ':' continues from its parent.
  std::vector<HeaderNode> path;
};

// A row's header pattern, compiled: its nodes in short and long form.
struct PatternNode {
  std::string shortForm;
  std::string longForm;
  bool optional = false;
  bool suffix = false;
};
struct HeaderPattern {
  const Command* command;
  bool common;
  bool query;
  std::vector<PatternNode> nodes;
};

// A command table's patterns, compiled once, and the look-up of a header in
// them.
class HeaderMatcher {
 public:
  // The table must outlive the matcher.
  explicit HeaderMatcher(std::span<const Command> table);

  // Looks the unit's header up; a header without ':' is tried below prefix
  // (the previous command's parent node) first, then from the root.
  HeaderMatch match(const ParsedUnit& unit, const std::vector<HeaderNode>& prefix) const;

 private:
  HeaderMatch lookUp(const ParsedUnit& unit, std::vector<HeaderNode> path) const;

  std::vector<HeaderPattern> patterns_;
};

}  // namespace orvex::server
