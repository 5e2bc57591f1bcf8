// What the terminal of every platform does alike, above its system calls:
// the entry input (a buffer of the current line where entries have lines of
// their own, and the end-of-input flags), the pause, and the millisecond
// clock. Each platform's terminal derives from it and supplies the hooks.
#pragma once

#include <cstdint>

#include "ByteQueue.h"
#include "Terminal.h"

namespace orvex::console {

class TerminalBase : public Terminal {
 public:
  TerminalBase() = default;
  // Puts the terminal's settings back when keys were taken.
  ~TerminalBase() override;

  TerminalBase(const TerminalBase&) = delete;
  TerminalBase& operator=(const TerminalBase&) = delete;

  int entryPeek() final;
  int entryGet() final;
  void discardEntryLine() final;

  // A coarse sleep of the platform, then a short spin on the clock: the
  // system wakes a sleeper a little late, so the last stretch is waited out
  // watching nowUs(), and a short pause ends neither early nor late.
  void sleepUs(std::int64_t us) final;

  std::uint32_t millis() final { return static_cast<std::uint32_t>(nowUs() / 1000); }

 protected:
  // True when entries are lines of their own (standard input is a terminal
  // or console); false when keys and entries read one stream in order.
  virtual bool entriesHaveLines() const = 0;
  // Lines: reads one line, edited and echoed by the terminal, into entry_;
  // sets entryEnded_ when the end of input was typed on an empty line, and
  // inputEnded_ when the input is lost.
  virtual void readEntryLine() = 0;
  // The stream: its next byte, waited for and not consumed, or kEntryEnd at
  // its end; and taking that byte.
  virtual int streamPeek() = 0;
  virtual void streamPop() = 0;
  // Sleeps about us microseconds, nothing for 0 or less; may wake late.
  virtual void sleepCoarseUs(std::int64_t us) = 0;

  // Standard output at the console: written at once, so that prompts appear
  // before the entry is read, and standard output and direct output appear
  // in the order they are written.
  static void unbufferOutput();
  // The terminal on standard input: its settings guarded, keys one by one.
  void takeKeys();
  // The end of input or the terminal lost: key and entry reads end, and the
  // terminal is left as it was found.
  void endInput();

  bool guarded_ = false;
  bool inputEnded_ = false;  // end of input or the terminal lost: final
  bool entryEnded_ = false;  // an entry read met the end; taken by entryGet
  ByteQueue entry_;          // the rest of the last entry line (terminal)
};

}  // namespace orvex::console
