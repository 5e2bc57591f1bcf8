// The modules' settings kept in a text file between runs: one line per
// setting, "CC=HEX", the command code and the bytes the module answers for
// it, both in hexadecimal. A crate of several modules gives each module a
// section that starts with the line "[slot N]"; a single module's file has
// no such line, so that it fits that module in whichever slot it sits. Lines
// starting with '#' and empty lines are comments.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "ModuleModel.h"

namespace tarvish::sim {

struct KeptSettings {
  Settings single;                          // the settings before any "[slot N]"
  std::map<std::uint8_t, Settings> bySlot;  // each section's settings

  bool operator==(const KeptSettings&) const = default;
};

// The settings in the file. A missing file gives none and no problem; an
// unreadable or malformed one gives none and says why in problem.
std::optional<KeptSettings> loadState(const std::string& path, std::string& problem);

// Replaces the file with the settings of every module, by slot: one module
// without a section line, several each in its section. (Written beside it,
// then renamed over it, so that a reader never sees half a file.) Empty on
// success, else what went wrong.
std::string saveState(const std::string& path, const std::map<std::uint8_t, Settings>& modules);

}  // namespace tarvish::sim
