// An ONC RPC program as the server's RPC transports see it: one number, one
// version, and procedures that answer now or later. A call's arguments are
// decoded by the procedure; arguments it cannot decode are answered with
// GarbageArguments.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "RpcMessage.h"
#include "Xdr.h"

namespace orvex::server::vxi11 {

// Where a call came from: a stream connection (each has its own number,
// never 0) or a datagram (0).
struct CallOrigin {
  unsigned connection = 0;
};

// Called once per call, with the status and, on success, the results.
using Answer = std::function<void(AcceptStatus status, std::string results)>;

class RpcProgram {
 public:
  virtual ~RpcProgram() = default;
  virtual std::uint32_t number() const = 0;
  virtual std::uint32_t version() const = 0;
  // Runs a procedure of this version; false (and no answer) when there is no
  // such procedure.
  virtual bool call(std::uint32_t procedure, XdrReader& arguments, const CallOrigin& origin,
                    Answer answer) = 0;
  // A stream connection has closed: whatever it owned goes.
  virtual void closed(unsigned /*connection*/) {}
};

}  // namespace orvex::server::vxi11
