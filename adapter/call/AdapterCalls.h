// How the device library and the console program call the adapter library:
// each function calls the adapter's export of the same name (send calls
// Tarvish_Send) and returns its result unchanged.
//
// An adapter's own Tarvish.dll on 32-bit Windows may use either calling
// convention, stdcall (the function removes its arguments from the stack) or
// cdecl (the caller does), and nothing in the DLL's export names tells which.
// There every call goes through one routine that restores the stack pointer
// after the call (x86/), so that the same Orvex.dll and Orvex-Test.exe work
// beside either. Elsewhere there is one convention and the calls are direct.
#pragma once

#include <cstdint>

namespace orvex::adapter {

std::uint16_t version();
std::int32_t open();
std::int32_t flushLpt();
std::int32_t getSlot(std::uint8_t* slot, std::int32_t kind, std::int32_t mode);
std::int32_t setSlot(std::uint8_t slot, std::int32_t kind, std::int32_t mode);
const char* errorMessage();
const char* ioErrorMessage();
std::int32_t check(std::int32_t port, std::uint8_t* present);
std::int32_t send(std::int32_t port, const std::uint8_t* data, std::int32_t count,
                  std::int32_t final);
std::int32_t receive(std::int32_t port, std::uint8_t* buffer, std::int32_t count,
                     std::int32_t final);
std::int32_t receiveString(std::int32_t port, char* buffer, std::int32_t maxLength,
                           std::int32_t final);

}  // namespace orvex::adapter
