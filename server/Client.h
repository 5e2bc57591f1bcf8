// What the server keeps for each connection: its slot, its error queue and
// its status registers. Errors go through here so that each one also sets
// its event bit.
#pragma once

#include <cstdint>
#include <string_view>

#include "Counters.h"
#include "ErrorQueue.h"
#include "StatusRegisters.h"

namespace orvex::server {

struct Client {
  // The slot of the module this connection works with: the server's slot at
  // first, then whatever SYST:SLOT sets.
  std::uint8_t slot = 0;
  ErrorQueue errors;
  StatusRegisters status;

  void report(ScpiError error, std::string_view detail = {}) {
    errors.push(error, detail);
    status.recordError(errorCode(error));
    counters().countError(errorCode(error));
  }
};

}  // namespace orvex::server
