#include "TerminalBase.h"

#include <cstdio>

#include "TerminalGuard.h"

namespace orvex::console {

namespace {

// How long before its end a pause stops sleeping and watches the clock. The
// spin costs a core for this long in every pause: at the 1 ms pauses of the
// continuous displays 20 us is 2 % of a core, within their budget, and it
// covers a timer that fires a little early and the wake-up itself. What
// the system adds beyond it, the display's pacer carries over.
constexpr std::int64_t kPauseFinishUs = 20;

}  // namespace

TerminalBase::~TerminalBase() {
  if (guarded_) releaseTerminal();
}

void TerminalBase::unbufferOutput() { std::setvbuf(stdout, nullptr, _IONBF, 0); }

void TerminalBase::takeKeys() {
  guarded_ = guardTerminal();
  enterMode(TerminalMode::kKeys);
}

void TerminalBase::endInput() {
  inputEnded_ = true;
  if (guarded_) enterMode(TerminalMode::kSaved);
}

int TerminalBase::entryPeek() {
  if (!entriesHaveLines()) return streamPeek();
  while (entry_.empty()) {
    if (inputEnded_ || entryEnded_) return kEntryEnd;
    readEntryLine();
  }
  return entry_.front();
}

int TerminalBase::entryGet() {
  const int c = entryPeek();
  if (c == kEntryEnd) {
    entryEnded_ = false;  // the end is taken; a terminal may give more lines
  } else if (entriesHaveLines()) {
    entry_.pop(1);
  } else {
    streamPop();
  }
  return c;
}

void TerminalBase::discardEntryLine() {
  if (entriesHaveLines()) entry_.pop(entry_.view().size());
}

void TerminalBase::sleepUs(std::int64_t us) {
  if (us <= 0) return;
  const std::int64_t deadline = nowUs() + us;
  sleepCoarseUs(deadline - kPauseFinishUs - nowUs());
  while (nowUs() < deadline) {
  }
}

}  // namespace orvex::console
