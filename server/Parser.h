// The syntax of a command line: program message units separated by ';',
// each a header and its parameters. Quoted strings ('...' or "...") may hold
// any character, ';' and ',' included.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ScpiError.h"

namespace orvex::server {

// The units of a line, split at every ';' outside quotes.
std::vector<std::string_view> splitUnits(std::string_view line);

// One node of a header: its letters in upper case and the digits of its
// numeric suffix (empty without one).
struct HeaderNode {
  std::string name;
  std::string suffix;
};

struct ParsedUnit {
  bool common = false;  // *IDN? and the like: one node, without the '*'
  bool rooted = false;  // started with ':'
  bool query = false;
  std::vector<HeaderNode> nodes;
  std::vector<std::string_view> parameters;  // blanks around each removed
};

// The unit's header and parameters, or the syntax error in it.
struct UnitSyntax {
  std::optional<ScpiError> error;
  ParsedUnit unit;
};
UnitSyntax parseUnit(std::string_view text);

}  // namespace orvex::server
