/*
 * Checks both library versions, then opens the adapter's port and flushes it. It stops at the
 * first failure and returns that failure's exit status, so a wrong version is caught before the
 * port is opened.
 */
#include "StartupChecks.h"

#include <cstdint>
#include <cstdio>

#include "AdapterCalls.h"
#include "Orvex.h"
#include "Tarvish.h"

namespace orvex {

namespace {

constexpr unsigned kRequiredMajor = 1;

// A library is compatible when its major version is 1.
bool versionCompatible(const OutputModes& modes, const char* library, std::uint16_t word) {
  // The high byte is the major version and the low byte the minor: 0x0102 reads as 1.02.
  const unsigned major = word >> 8u;
  const unsigned minor = word & 0xFFu;
  if (major != kRequiredMajor) {
    std::printf("Wrong %s Version, expected 1.00, found %u.%02u\n", library, major, minor);
    return false;
  }
  if (modes.debug) std::printf("%s Version: %u.%02u\n", library, major, minor);
  return true;
}

void printDebug(const OutputModes& modes, const char* text) {
  if (modes.debug) std::fputs(text, stdout);
}

}  // namespace

std::optional<int> runStartupChecks(const OutputModes& modes) {
  printDebug(modes, "Checking Tarvish.dll Version...\n");
  if (!versionCompatible(modes, "Tarvish.dll", adapter::version())) return kWrongVersion;
  printDebug(modes, "Checking Orvex.dll Version...\n");
  if (!versionCompatible(modes, "Orvex.dll", Orvex_Version())) return kWrongVersion;

  printDebug(modes, "Opening the communication port...\n");
  if (adapter::open() != 0) {
    PrintError("Tarvish_Open");
    return kPortNotOpened;
  }
  if (!modes.quiet) std::printf("Communication port opened\n");
  // A failed flush is printed but does not stop the start.
  FlushBuffers(modes);
  return std::nullopt;
}

}  // namespace orvex
