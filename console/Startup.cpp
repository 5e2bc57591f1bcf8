/*
 * Runs the program from start to end: it parses the command line, opens the terminal and checks
 * both libraries' versions. It then opens the adapter's port, flushes it and hands over to the
 * command loop. Each step must succeed before the next one runs; a failure prints its reason and
 * returns its own exit code at once.
 */
#include "Startup.h"

#include <cstdint>
#include <cstdio>

#include "AdapterCalls.h"
#include "CommandLine.h"
#include "CommandLoop.h"
#include "Orvex.h"
#include "Report.h"
#include "Tarvish.h"

namespace orvex::console {

namespace {

// Exit codes are negative for a bad command line or a wrong version, 1 when the port does not
// open, and 0 after the loop ends.
constexpr int kInvalidCommandLine = -1;
constexpr int kWrongVersion = -2;
constexpr int kPortNotOpened = 1;
constexpr unsigned kRequiredMajor = 1;

// A library is compatible when its major version is 1.
bool versionCompatible(const Context& ctx, const char* library, std::uint16_t word) {
  // The high byte is the major version and the low byte the minor: 0x0105 prints as 1.05.
  const unsigned major = word >> 8u;
  const unsigned minor = word & 0xFFu;
  if (major != kRequiredMajor) {
    std::printf("Wrong %s Version, expected 1.00, found %u.%02u\n", library, major, minor);
    return false;
  }
  if (ctx.modes.debug) std::printf("%s Version: %u.%02u\n", library, major, minor);
  return true;
}

// Key presses still waiting when the program ends are consumed here, so they
// do not reach the shell.
void discardWaitingKeys(Terminal& term) {
  while (term.keyWaiting()) {
    // The end of input also ends the drain.
    if (term.readKey() == kKeyEnd) break;
  }
}

}  // namespace

int runProgram(int argc, const char* const* argv) {
  const auto modes = parseCommandLine(argc, argv);
  if (!modes) {
    printUsage(programName(argc >= 1 && argv[0] != nullptr ? argv[0] : "Orvex-Test"));
    return kInvalidCommandLine;
  }
  auto terminal = openTerminal();
  Context ctx{*terminal, *modes};

  printDebug(ctx, "Checking Tarvish.dll Version...\n");
  if (!versionCompatible(ctx, "Tarvish.dll", adapter::version())) return kWrongVersion;
  printDebug(ctx, "Checking Orvex.dll Version...\n");
  if (!versionCompatible(ctx, "Orvex.dll", Orvex_Version())) return kWrongVersion;

  printDebug(ctx, "Opening the communication port...\n");
  if (adapter::open() != 0) {
    PrintError("Tarvish_Open");
    return kPortNotOpened;
  }
  if (!ctx.modes.quiet) std::printf("Communication port opened\n");
  FlushBuffers(ctx);

  runCommandLoop(ctx);

  discardWaitingKeys(ctx.term);
  if (!ctx.modes.quiet) std::printf("Program finished");
  return 0;
}

}  // namespace orvex::console
