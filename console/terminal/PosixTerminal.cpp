// The console on a POSIX system: standard input and output, which may be a
// terminal or not.
//
// On a terminal, keys are read raw and without echo, and escape sequences
// become extended key codes; entries are read a line at a time in the
// terminal's own line editing mode, into an entry buffer of their own, so what
// an entry leaves on its line never reaches the key loop. When standard input
// is not a terminal, keys and entries take bytes from one stream in order.
// Every wait is a poll() with a timeout or for readable input, so nothing
// spins, and the end of input or a lost terminal ends key and entry reads.

#include <poll.h>
#include <time.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ByteQueue.h"
#include "CursorReport.h"
#include "KeyDecoder.h"
#include "TerminalBase.h"
#include "TerminalGuard.h"

namespace orvex::console {

namespace {

// How long the rest of an escape sequence may take to arrive after its first
// bytes; an Esc key alone is known only when nothing follows in this time.
constexpr int kSequenceWaitMs = 50;
// How long the terminal may take to answer a cursor position request.
constexpr int kCursorReportWaitMs = 200;
constexpr std::size_t kReadChunk = 4096;

std::int64_t monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::int64_t monotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

class PosixTerminal final : public TerminalBase {
 public:
  PosixTerminal()
      : inputIsTerminal_(isatty(STDIN_FILENO) == 1),
        screen_(inputIsTerminal_ && isatty(STDOUT_FILENO) == 1),
        originNs_(monotonicNs()) {
#ifdef __linux__
    // Timers of this thread fire within 1 microsecond of their time, so a
    // pause of 1 ms lasts about 1 ms.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    if (isatty(STDOUT_FILENO) == 1) unbufferOutput();
    if (inputIsTerminal_) takeKeys();
  }

  bool keyWaiting() override {
    if (!inputEnded_) fillInput(0);
    dropSkippedBytes();
    return !input_.empty() || inputEnded_;
  }

  bool waitForKey(int timeoutMs) override {
    const std::int64_t deadline = monotonicMs() + timeoutMs;
    while (!keyWaiting()) {
      int wait = -1;
      if (timeoutMs >= 0) {
        const std::int64_t left = deadline - monotonicMs();
        if (left <= 0) return false;
        wait = static_cast<int>(left);
      }
      if (!waitForInput(wait)) return keyWaiting();
    }
    return true;
  }

  int readKey() override {
    for (;;) {
      if (!input_.empty()) {
        DecodedKey decoded = decode(inputEnded_);
        if (decoded.kind == DecodedKey::Kind::kNeedMore) {
          if (fillInput(kSequenceWaitMs)) continue;  // more bytes, or the end
          decoded = decode(true);
        }
        input_.pop(decoded.length);
        if (decoded.kind == DecodedKey::Kind::kKey) return decoded.key;
        continue;
      }
      if (inputEnded_) return kKeyEnd;
      fillInput(-1);
    }
  }

  bool isScreen() const override { return screen_; }

  int column() override {
    if (!screen_) return 1;
    queryCursor();
    return column_;
  }

  int row() override {
    if (!screen_) return 1;
    queryCursor();
    return row_;
  }

  void moveTo(int column, int row) override {
    if (!screen_) return;
    std::fprintf(stdout, "\x1b[%d;%dH", row, column);
    std::fflush(stdout);
    column_ = column;
    row_ = row;
  }

  void moveToColumn(int column) override {
    if (!screen_) return;
    std::fprintf(stdout, "\x1b[%dG", column);
    std::fflush(stdout);
    column_ = column;
  }

  void clearToEndOfLine() override {
    if (!screen_) return;
    std::fputs("\x1b[K", stdout);
    std::fflush(stdout);
  }

  void writeDirect(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }

  std::int64_t nowUs() override { return (monotonicNs() - originNs_) / 1000; }

 private:
  // Entries on a terminal have a buffer of their own; otherwise they share the
  // one input stream with the keys.
  bool entriesHaveLines() const override { return inputIsTerminal_; }

  int streamPeek() override {
    while (input_.empty()) {
      if (inputEnded_) return kEntryEnd;
      fillInput(-1);
    }
    return input_.front();
  }

  void streamPop() override { input_.pop(1); }

  void sleepCoarseUs(std::int64_t us) override {
    if (us <= 0) return;
    const std::int64_t wake = monotonicNs() + us * 1000;
    timespec until{static_cast<time_t>(wake / 1000000000), static_cast<long>(wake % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
  }

  // The first key of the input buffer. Bytes from a terminal are decoded;
  // otherwise every byte is a key.
  DecodedKey decode(bool complete) const {
    if (inputIsTerminal_) return decodeKey(input_.view(), complete);
    return decodeStreamKey(input_.front());
  }

  // Drops leading bytes that form no key, so that a waiting key is one that
  // readKey will return.
  void dropSkippedBytes() {
    while (!input_.empty()) {
      const DecodedKey decoded = decode(inputEnded_);
      if (decoded.kind != DecodedKey::Kind::kSkip) return;
      input_.pop(decoded.length);
    }
  }

  // Waits until standard input is readable, at its end or lost, for at most
  // timeoutMs (negative: without limit). Signals do not cut the wait short.
  static bool waitForInput(int timeoutMs) {
    const std::int64_t deadline = monotonicMs() + timeoutMs;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    for (;;) {
      int wait = -1;
      if (timeoutMs >= 0)
        wait = static_cast<int>(std::max<std::int64_t>(0, deadline - monotonicMs()));
      const int ready = poll(&input, 1, wait);
      if (ready > 0) return true;  // data, end, hang-up, error or closed: a read tells
      if (ready == 0) return false;
      if (errno != EINTR) return true;  // let the read report the failure
    }
  }

  // One read of standard input, appended to `into`: the number of bytes, 0
  // at the end of input, or -1 with errno set.
  static ssize_t readSome(ByteQueue& into) {
    unsigned char chunk[kReadChunk];
    const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
    if (n > 0) into.append(chunk, chunk + n);
    return n;
  }

  // Reads what standard input holds into `into`. Returns false when nothing
  // was read and input goes on; the end of input or a lost terminal sets
  // inputEnded_.
  bool readInto(ByteQueue& into) {
    const ssize_t n = readSome(into);
    if (n > 0) return true;
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    endInput();
    return false;
  }

  // Waits for input up to timeoutMs and reads it into the input buffer.
  // Returns true when bytes arrived or the input ended.
  bool fillInput(int timeoutMs) {
    if (!waitForInput(timeoutMs)) return false;
    return readInto(input_) || inputEnded_;
  }

  // One line from the terminal, edited and echoed by the terminal itself.
  void readEntryLine() override {
    enterMode(TerminalMode::kEntry);
    for (;;) {
      waitForInput(-1);
      const ssize_t n = readSome(entry_);
      if (n > 0) break;
      if (n == 0) {
        entryEnded_ = true;  // end of input typed on an empty line
        break;
      }
      if (errno != EINTR && errno != EAGAIN) {
        endInput();
        return;
      }
    }
    enterMode(TerminalMode::kKeys);
  }

  // Asks the terminal where the cursor is. Bytes that arrive around the
  // answer are typed keys and join the key input in order. Without an answer
  // the last known position stays.
  void queryCursor() {
    if (inputEnded_) return;
    std::fputs("\x1b[6n", stdout);
    std::fflush(stdout);
    ByteQueue incoming;
    const std::int64_t deadline = monotonicMs() + kCursorReportWaitMs;
    for (;;) {
      const std::span<const unsigned char> bytes = incoming.view();
      if (const auto report = findCursorReport(bytes)) {
        row_ = report->row;
        column_ = report->column;
        input_.append(bytes.data(), bytes.data() + report->start);
        input_.append(bytes.data() + report->start + report->length, bytes.data() + bytes.size());
        return;
      }
      const std::int64_t left = deadline - monotonicMs();
      if (left <= 0 || !waitForInput(static_cast<int>(left))) break;
      readInto(incoming);
      if (inputEnded_) break;
    }
    const std::span<const unsigned char> bytes = incoming.view();
    input_.append(bytes.data(), bytes.data() + bytes.size());
  }

  const bool inputIsTerminal_;
  const bool screen_;
  const std::int64_t originNs_;
  ByteQueue input_;  // keys (terminal), or the whole input stream
  int column_ = 1;   // last known cursor position
  int row_ = 1;
};

}  // namespace

std::unique_ptr<Terminal> openTerminal() { return std::make_unique<PosixTerminal>(); }

}  // namespace orvex::console
