// The terminal guard's bookkeeping, the same on every platform: one terminal
// guarded at a time, and the exit hook installed once per process.
#include "TerminalGuard.h"

#include <cstdlib>

#include "TerminalSettings.h"

namespace orvex::console {

namespace {

bool gGuarding = false;
bool gExitHookInstalled = false;

void restoreAtExit() { settings::restore(); }

}  // namespace

bool guardTerminal() {
  if (gGuarding) return true;
  if (!gExitHookInstalled) gExitHookInstalled = std::atexit(restoreAtExit) == 0;
  settings::installHandlers();
  if (!settings::save()) {
    settings::removeHandlers();
    return false;
  }
  gGuarding = true;
  return true;
}

void enterMode(TerminalMode mode) {
  if (!gGuarding) return;
  if (mode == TerminalMode::kSaved) {
    settings::restore();
  } else {
    settings::apply(mode);
  }
}

void releaseTerminal() {
  if (!gGuarding) return;
  settings::restore();
  settings::removeHandlers();
  gGuarding = false;
}

}  // namespace orvex::console
