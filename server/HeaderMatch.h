// Finds the command table's row for a parsed header: mnemonics in short or
// long form, optional nodes, the channel suffix.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ScpiCommandTable.h"
#include "Parser.h"

namespace orvex::server {

struct HeaderMatch {
  const Command* command = nullptr;
  std::optional<ScpiError> error;  // -113 or -114 when there is no command
  std::uint8_t channel = 0;
  // The header's nodes from the root, as they matched: the next header of
  // the line that does not start with ':' continues from its parent.
  std::vector<HeaderNode> path;
};

// Looks the unit's header up; a header without ':' is tried below prefix
// (the previous command's parent node) first, then from the root.
HeaderMatch matchHeader(const ParsedUnit& unit, const std::vector<HeaderNode>& prefix);

}  // namespace orvex::server
