// The error report and the adapter flush that every command uses when a
// library call fails. Their names, like EnterChannel's and String2ULong's,
// are the ones the program's documents use; the console's other routines
// are named in lower camel case.
#pragma once

#include "AdapterReport.h"
#include "Context.h"

namespace orvex::console {

using orvex::PrintError;

// Empties the adapter's buffers and says so according to the output mode.
void FlushBuffers(const Context& ctx);

// A failed call inside a command: the report, then the flush.
void reportFailure(const Context& ctx, const char* label);

}  // namespace orvex::console
