// The start of every program that drives the module: the versions of the
// adapter library and of the device library, opening the adapter's port and
// the first flush of its buffers, with their messages on standard output.
#pragma once

#include <optional>

#include "AdapterReport.h"

namespace orvex {

// Exit statuses of a program that does not get past its start.
inline constexpr int kInvalidCommandLine = -1;
inline constexpr int kWrongVersion = -2;
inline constexpr int kPortNotOpened = 1;

// Runs the checks and opens the port. Returns nothing when the program may go
// on (a failed flush is reported and is not fatal), else its exit status.
std::optional<int> runStartupChecks(const OutputModes& modes);

}  // namespace orvex
