/*
 * Prints operation-mode names from a table indexed by mode, plain or padded to one width.
 */
#include "OperMode.h"

#include <cstdio>

namespace orvex::console {

namespace {

struct ModeName {
  const char* plain;
  const char* padded;
};

constexpr ModeName kModes[kOperModeCount] = {
    {"output off", "output off       "},
    {"maximum damping", "maximum damping  "},
    {"amplitude control", "amplitude control"},
};
constexpr ModeName kInvalid = {"invalid mode", "invalid mode     "};

}  // namespace

void printOperMode(int mode, bool padded) {
  // The unsigned cast makes a negative mode huge, so one test rejects both ends.
  const ModeName& name = static_cast<unsigned>(mode) < kOperModeCount ? kModes[mode] : kInvalid;
  std::printf("%s", padded ? name.padded : name.plain);
}

}  // namespace orvex::console
