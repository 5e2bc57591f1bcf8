// The simulated module's own settings from environment variables, read once
// at load (the front's environment variables, TARVISH_SLOT among them, are read by the front):
//   TARVISH_MODULE_SLOT=N[,N...]|none
//                                  the slots that hold a module (a crate), each
//                                  module with settings of its own; default one
//                                  module in the selected slot
//   TARVISH_REPLY=CODE=HEX[,...]   fixed answers for query codes
//   TARVISH_STATE=PATH             file that keeps the module's settings
// Numbers are decimal or 0x hexadecimal. An empty variable counts as unset.
// A malformed variable is reported once and ignored as a whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "EnvironmentSyntax.h"
#include "ModuleModel.h"

namespace tarvish::sim {

struct ModuleEnvironment {
  bool noModule = false;
  std::vector<std::uint8_t> moduleSlots;  // empty: the slot selected at load
  Replies replies;
  std::string statePath;  // empty: settings are not kept

  bool operator==(const ModuleEnvironment&) const = default;

  // The slots that hold a module, in the order given, given the slot
  // selected at load; none for an empty bus.
  std::vector<std::uint8_t> modules(std::uint8_t selectedSlot) const {
    if (noModule) return {};
    if (moduleSlots.empty()) return {selectedSlot};
    return moduleSlots;
  }
};

// Reads the simulator's environment variables through lookup. Each malformed variable adds
// one line to problems, naming the variable and what is wrong with it.
ModuleEnvironment readModuleEnvironment(const Lookup& lookup, std::vector<std::string>& problems);

}  // namespace tarvish::sim
