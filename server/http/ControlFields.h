// What the control page shows and changes: one row per setting, with its
// SCPI header, its range from the console's limits and the range message,
// and the read-only values shown beside them. The page gets this table as
// JSON and the server applies a change through the same rows.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "Limits.h"

namespace orvex::server::http {

struct FieldChoice {
  const char* mnemonic;  // the SCPI parameter
  const char* label;
};

struct ControlField {
  const char* id;
  const char* label;  // for the range message: "the offset"
  const char* unit;
  const char* header;  // '#' for the channel suffix; a query adds '?'
  bool perChannel;
  const limits::Range* range = nullptr;  // a number, or else one of the choices
  bool whole = false;                    // a whole number
  std::span<const FieldChoice> choices = {};
};

// A value shown beside the settings: a filter's frequency or damping.
struct ControlReadout {
  const char* id;
  const char* label;
  const char* unit;
  const char* header;  // a per-channel query without its '?'
};

std::span<const ControlField> controlFields();
std::span<const ControlReadout> controlReadouts();
const ControlField* findControlField(std::string_view id);

// "CHAN2:GAIN" for channel index 1; channel is ignored for module settings.
std::string headerFor(const char* header, unsigned channel);

// "Wrong value specified! The offset must be at least -10 and at most 10."
std::string rangeMessage(const ControlField& field);

}  // namespace orvex::server::http
