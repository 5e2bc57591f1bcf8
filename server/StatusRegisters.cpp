/*
 * Maps SCPI error codes to event status register bits and derives the status byte from those bits,
 * the event enable mask and the service request enable mask. takeEvents returns the bits and
 * clears them.
 */
#include "StatusRegisters.h"

namespace orvex::server {

namespace {

struct ErrorClass {
  int highest;  // codes from highest down to highest - 99
  std::uint8_t bit;
};

constexpr ErrorClass kClasses[] = {
    {-100, StatusRegisters::kCommandError},
    {-200, StatusRegisters::kExecutionError},
    {-300, StatusRegisters::kDeviceError},
    {-400, StatusRegisters::kQueryError},
};

}  // namespace

void StatusRegisters::recordError(int code) {
  for (const ErrorClass& c : kClasses) {
    // -113 lies in (-200, -100] and sets kCommandError. Codes outside -499..-100 set no bit.
    if (code <= c.highest && code > c.highest - 100) events_ |= c.bit;
  }
}

std::uint8_t StatusRegisters::takeEvents() {
  const std::uint8_t value = events_;
  events_ = 0;
  return value;
}

std::uint8_t StatusRegisters::statusByte(bool errorsQueued) const {
  std::uint8_t value = errorsQueued ? kErrorAvailable : 0;
  if ((events_ & eventEnable_) != 0) value |= kEventSummary;
  if ((value & serviceEnable_) != 0) value |= kRequestService;
  return value;
}

}  // namespace orvex::server
