// What the server keeps for each connection: its error queue and its status
// registers. Errors go through here so that each one also sets its event bit.
#pragma once

#include <string_view>

#include "Counters.h"
#include "ErrorQueue.h"
#include "StatusRegisters.h"

namespace orvex::server {

struct Client {
  ErrorQueue errors;
  StatusRegisters status;

  void report(ScpiError error, std::string_view detail = {}) {
    errors.push(error, detail);
    status.recordError(errorCode(error));
    counters().countError(errorCode(error));
  }
};

}  // namespace orvex::server
