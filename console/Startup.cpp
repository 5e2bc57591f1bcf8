#include "Startup.h"

#include <cstdio>

#include "CommandLine.h"
#include "CommandLoop.h"
#include "StartupChecks.h"

namespace orvex::console {

namespace {

// Key presses still waiting when the program ends are consumed here, so they
// do not reach the shell.
void discardWaitingKeys(Terminal& term) {
  while (term.keyWaiting()) {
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

  if (const auto failed = runStartupChecks(ctx.modes)) return *failed;

  runCommandLoop(ctx);

  discardWaitingKeys(ctx.term);
  if (!ctx.modes.quiet) std::printf("Program finished");
  return 0;
}

}  // namespace orvex::console
