// Turns the bytes a terminal sends for key presses into key codes. Cursor and
// function keys arrive as escape sequences; they become kExtendedKey plus the
// key's scan code. Platform-free: bytes in, one decoded key out.
#pragma once

#include <cstddef>
#include <span>

namespace orvex::console {

struct DecodedKey {
  enum class Kind {
    kKey,       // `key` is a key code; `length` bytes were used
    kSkip,      // `length` bytes form no key (unknown sequence) and are dropped
    kNeedMore,  // the bytes begin a sequence that is not complete yet
  };
  Kind kind;
  int key;
  std::size_t length;
};

// Decodes the first key in `bytes` (which must not be empty). With `complete`
// set no further bytes will follow in time, so an unfinished sequence is
// decided at once: a lone Esc byte is the Esc key, any other unfinished
// sequence is dropped whole.
DecodedKey decodeKey(std::span<const unsigned char> bytes, bool complete);

// The key of the first byte of an input that is not a terminal, where every
// byte is the key of its code. No key has the code 0: such a byte is skipped.
constexpr DecodedKey decodeStreamKey(unsigned char byte) {
  if (byte == 0) return {DecodedKey::Kind::kSkip, 0, 1};
  return {DecodedKey::Kind::kKey, byte, 1};
}

// Longest unfinished escape sequence that is waited for; one that grows longer
// without its final byte is dropped as far as it came.
inline constexpr std::size_t kMaxSequenceLength = 32;

}  // namespace orvex::console
