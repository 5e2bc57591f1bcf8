// The platform's half of the terminal guard (TerminalGuard.h), which keeps
// the bookkeeping: the terminal's own settings, and the ways out of the
// program that must put them back. Each platform has one implementation.
#pragma once

#include "TerminalGuard.h"

namespace orvex::console::settings {

// Saves the settings of the terminal on standard input and prepares those
// of each mode. False, with nothing changed, when they cannot be read.
bool save();

// Switches the terminal to mode (kKeys or kEntry); the saved settings must
// be put back from now on.
void apply(TerminalMode mode);

// Puts the saved settings back if anything was changed. Safe from the
// handlers of the ways out.
void restore();

// Handlers that put the settings back when the program is ended, stopped or
// closed from outside; installed before anything changes, removed when the
// settings are back.
void installHandlers();
void removeHandlers();

}  // namespace orvex::console::settings
