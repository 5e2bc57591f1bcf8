// The IEEE 488.2 status model of one connection: the standard event status
// register with its enable mask, and the status byte with its service
// request enable mask.
#pragma once

#include <cstdint>

namespace orvex::server {

class StatusRegisters {
 public:
  // Event status register bits.
  static constexpr std::uint8_t kOperationComplete = 0x01;
  static constexpr std::uint8_t kQueryError = 0x04;
  static constexpr std::uint8_t kDeviceError = 0x08;
  static constexpr std::uint8_t kExecutionError = 0x10;
  static constexpr std::uint8_t kCommandError = 0x20;
  // Status byte bits.
  static constexpr std::uint8_t kErrorAvailable = 0x04;
  static constexpr std::uint8_t kEventSummary = 0x20;
  static constexpr std::uint8_t kRequestService = 0x40;

  // Sets the event bit of an error's class (-1xx command, -2xx execution,
  // -3xx device, -4xx query).
  void recordError(int code);
  void operationComplete() { events_ |= kOperationComplete; }
  // *ESR?: the register's value; reading clears it.
  std::uint8_t takeEvents();
  void setEventEnable(std::uint8_t mask) { eventEnable_ = mask; }
  std::uint8_t eventEnable() const { return eventEnable_; }
  // Bit 6 of the service request enable mask cannot be set.
  void setServiceEnable(std::uint8_t mask) { serviceEnable_ = mask & ~kRequestService; }
  std::uint8_t serviceEnable() const { return serviceEnable_; }
  std::uint8_t statusByte(bool errorsQueued) const;
  // *CLS: the event register (the error queue is the caller's).
  void clearEvents() { events_ = 0; }

 private:
  std::uint8_t events_ = 0;
  std::uint8_t eventEnable_ = 0;
  std::uint8_t serviceEnable_ = 0;
};

}  // namespace orvex::server
