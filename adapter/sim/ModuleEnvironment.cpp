/*
 * Parses the simulator's own environment variables. Each entry of kVariables pairs a variable name
 * with a reader that fills ModuleEnvironment from the variable's text and returns an empty string
 * when it succeeds or a problem text when it fails. readVariableTable applies the entries through
 * lookup.
 */
#include "ModuleEnvironment.h"

#include <algorithm>
#include <string_view>

#include "Hex.h"

namespace tarvish::sim {

namespace {

// "none" marks an empty bus; otherwise the value is a comma list of distinct slot numbers, so
// "3,0x10" gives slots 3 and 16.
std::string readModuleSlot(std::string_view value, ModuleEnvironment& variables) {
  if (value == "none") {
    variables.noModule = true;
    return {};
  }
  const std::vector<std::string_view> items = splitList(value);
  std::vector<std::uint8_t> slots;
  for (std::string_view item : items) {
    const auto slot = parseUnsigned(item);
    if (!slot || *slot > 255) {
      // A single bad item gets a message that also mentions 'none'.
      if (items.size() == 1) return quote(value) + " is neither a slot number 0..255 nor 'none'";
      return quote(value) + ": " + quote(item) + " is not a slot number 0..255";
    }
    if (std::find(slots.begin(), slots.end(), *slot) != slots.end()) {
      return quote(value) + ": slot " + std::to_string(*slot) + " is given twice";
    }
    slots.push_back(static_cast<std::uint8_t>(*slot));
  }
  // Slots are written only after every item has parsed, so a malformed list leaves the default of
  // the selected slot.
  variables.moduleSlots = std::move(slots);
  return {};
}

// An entry such as "20=E803" gives channel Y's measured amplitude (0x20) the fixed 2-byte answer
// E8 03; lookup also accepts channel Y codes.
std::string readReply(std::string_view entry, Replies& replies) {
  const std::string quoted = quote(entry);
  const std::size_t eq = entry.find('=');
  const auto code = parseHexBytes(entry.substr(0, eq));
  // Without '=', eq is npos and fails the check; the value 2 forces exactly two hex digits before
  // it.
  if (eq != 2 || !code) return quoted + ": expected CODE=HEX with a two-digit hex CODE";
  const std::optional<Addressed> at = lookup((*code)[0]);
  if (!at) return quoted + ": the module has no command code " + hexCode((*code)[0]);
  const auto bytes = parseHexBytes(entry.substr(eq + 1));
  if (!bytes) return quoted + ": the reply must be pairs of hex digits";
  const Register& reg = *at->reg;
  if (reg.source == Source::Text) {
    // A text may be longer than the receiver's buffer: the receive cuts it.
    for (std::uint8_t b : *bytes) {
      if (b == 0) return quoted + ": a text cannot contain a 00 byte";
    }
  } else if (bytes->size() != reg.replyBytes) {
    return quoted + ": the " + reg.name + " answer is " + std::to_string(reg.replyBytes) +
           " bytes, not " + std::to_string(bytes->size());
  }
  // emplace keeps the first entry for a code, and the duplicate is reported.
  if (!replies.emplace((*code)[0], *bytes).second) {
    return quoted + ": command code " + hexCode((*code)[0]) + " is given twice";
  }
  return {};
}

std::string readReplies(std::string_view value, ModuleEnvironment& variables) {
  return readItems(value, variables.replies, readReply);
}

constexpr VariableReader<ModuleEnvironment> kVariables[] = {
    {"TARVISH_STATE", readText<ModuleEnvironment, &ModuleEnvironment::statePath>},
    {"TARVISH_MODULE_SLOT", readModuleSlot},
    {"TARVISH_REPLY", readReplies},
};

}  // namespace

ModuleEnvironment readModuleEnvironment(const Lookup& lookup, std::vector<std::string>& problems) {
  return readVariableTable(kVariables, lookup, problems);
}

}  // namespace tarvish::sim
