/*
 * Forwards each orvex::adapter function to the Tarvish export of the same name through callExport
 * and returns its result unchanged. On 32-bit x86, callExport turns every argument into one 32-bit
 * stack word, makes the call through a routine that restores the stack pointer afterwards, and
 * rebuilds the result from EAX. On other platforms the call is direct.
 */
#include "AdapterCalls.h"

#include "CallExport.h"
#include "Tarvish.h"

namespace orvex::adapter {

// The result type is given explicitly because the x86 callExport rebuilds it from the raw EAX word
// and cannot deduce it from the arguments.
std::uint16_t version() { return callExport<std::uint16_t>(&Tarvish_Version); }

std::int32_t open() { return callExport<std::int32_t>(&Tarvish_Open); }

std::int32_t flushLpt() { return callExport<std::int32_t>(&Tarvish_Flush_LPT); }

std::int32_t getSlot(std::uint8_t* slot, std::int32_t kind, std::int32_t mode) {
  return callExport<std::int32_t>(&Tarvish_GetSlot, slot, kind, mode);
}

std::int32_t setSlot(std::uint8_t slot, std::int32_t kind, std::int32_t mode) {
  return callExport<std::int32_t>(&Tarvish_SetSlot, slot, kind, mode);
}

// For a pointer result, the x86 callExport converts EAX back through uintptr_t, so the caller gets
// the text pointer the adapter returned.
const char* errorMessage() { return callExport<const char*>(&Tarvish_ErrorMessage); }

const char* ioErrorMessage() { return callExport<const char*>(&Tarvish_IO_ErrorMessage); }

std::int32_t check(std::int32_t port, std::uint8_t* present) {
  return callExport<std::int32_t>(&Tarvish_Check, port, present);
}

std::int32_t send(std::int32_t port, const std::uint8_t* data, std::int32_t count,
                  std::int32_t final) {
  return callExport<std::int32_t>(&Tarvish_Send, port, data, count, final);
}

std::int32_t receive(std::int32_t port, std::uint8_t* buffer, std::int32_t count,
                     std::int32_t final) {
  return callExport<std::int32_t>(&Tarvish_Receive, port, buffer, count, final);
}

std::int32_t receiveString(std::int32_t port, char* buffer, std::int32_t maxLength,
                           std::int32_t final) {
  return callExport<std::int32_t>(&Tarvish_ReceiveString, port, buffer, maxLength, final);
}

}  // namespace orvex::adapter
