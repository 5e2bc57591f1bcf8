// Hands a call to its program, or answers it as ONC RPC says when the server
// has no such program, version or procedure.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "RpcProgram.h"

namespace orvex::server::vxi11 {

// Calls `send` with the reply record, now or later. False (and `send` never
// called) when the record is no call, which goes unanswered.
bool dispatch(std::span<RpcProgram* const> programs, std::string_view record,
              const CallOrigin& origin, const std::function<void(std::string)>& send);

}  // namespace orvex::server::vxi11
