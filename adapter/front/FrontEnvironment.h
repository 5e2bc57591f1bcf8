// The environment variables of the adapter front, whatever backend carries the transfers,
// read once at load from environment variables:
//   TARVISH_SLOT=N                 slot selected at load (0..255), default 0
//   TARVISH_FAIL=RULE[,RULE...]    RULE = NAME[@N][=STATUS], injected failures
//   TARVISH_VERSION=WORD           the word Tarvish_Version reports
//   TARVISH_TRACE=stderr|PATH      call trace
// Numbers are decimal or 0x hexadecimal. An empty variable counts as unset.
// A malformed variable is reported once and ignored as a whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "EnvironmentSyntax.h"
#include "FaultInjection.h"
#include "ProjectVersion.h"
#include "Trace.h"

namespace tarvish {

// The word Tarvish_Version reports unless TARVISH_VERSION says otherwise.
inline constexpr std::uint16_t kLibraryVersion = ORVEX_VERSION_WORD;

// The variables that choose and address the bus: the process's adapter is
// built over the hardware backend when the first is set.
inline constexpr const char* kBusVariable = "TARVISH_I2C_BUS";
inline constexpr const char* kAddressVariable = "TARVISH_I2C_ADDRESS";

struct FrontEnvironment {
  std::uint8_t slot = 0;
  std::vector<FailRule> failures;
  std::uint16_t version = kLibraryVersion;
  std::string trace;  // empty: no trace

  bool operator==(const FrontEnvironment&) const = default;
};

// Reads the front's environment variables through lookup; each malformed variable adds one
// line to problems, naming the variable and what is wrong with it.
FrontEnvironment readFrontEnvironment(const Lookup& lookup, std::vector<std::string>& problems);

// The trace the environment variables ask for; a trace file that cannot be opened is
// reported and leaves the trace off.
Trace traceFor(const FrontEnvironment& variables, const Report& report);

}  // namespace tarvish
