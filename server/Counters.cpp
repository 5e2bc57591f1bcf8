/*
 * Error totals are bucketed by the hundreds of the SCPI code.
 */
#include "Counters.h"

namespace orvex::server {

namespace {

constexpr const char* kClassNames[kErrorClassCount] = {"command", "execution", "device", "query"};

}  // namespace

void Counters::countError(int code) {
  // -222 gives 2, so errors[1]; 0, -99, -500 and positive codes fall outside and are not counted.
  const int hundreds = -code / 100;
  if (hundreds >= 1 && hundreds <= static_cast<int>(kErrorClassCount)) {
    ++errors[static_cast<std::size_t>(hundreds - 1)];
  }
}

Counters& counters() {
  static Counters totals;
  return totals;
}

const char* errorClassName(ErrorClass errorClass) {
  return kClassNames[static_cast<std::size_t>(errorClass)];
}

}  // namespace orvex::server
