/*
 * Routes one ONC RPC call. It decodes the record, checks the RPC version, finds the program by
 * number and checks its version. It then gives the arguments to the program with a callback that
 * wraps the results in an accepted reply under the call's xid. Every rejection sends one reply;
 * only a record that does not decode gets none.
 */
#include "RpcDispatch.h"

#include <utility>

namespace orvex::server::vxi11 {

namespace {

constexpr std::uint32_t kRpcVersion = 2;

}  // namespace

bool dispatch(std::span<RpcProgram* const> programs, std::string_view record,
              const CallOrigin& origin, const std::function<void(std::string)>& send) {
  const std::optional<RpcCall> call = decodeCall(record);
  if (!call) return false;
  const std::uint32_t xid = call->xid;
  if (call->rpcVersion != kRpcVersion) {
    send(rpcMismatch(xid));
    return true;
  }
  RpcProgram* program = nullptr;
  // Every candidate is checked, so if two programs share a number, the later one wins.
  for (RpcProgram* candidate : programs) {
    if (candidate->number() == call->program) program = candidate;
  }
  if (program == nullptr) {
    send(acceptedReply(xid, AcceptStatus::ProgramUnavailable));
    return true;
  }
  if (program->version() != call->version) {
    // Each program offers a single version, so it is both the lowest and the highest.
    send(programMismatch(xid, program->version(), program->version()));
    return true;
  }
  XdrReader arguments(call->arguments);
  const bool known = program->call(call->procedure, arguments, origin,
                                   [xid, send](AcceptStatus status, const std::string& results) {
                                     send(acceptedReply(xid, status, results));
                                   });
  // A false return adds a ProcedureUnavailable reply; a true return leaves the reply to the
  // program's callback.
  if (!known) send(acceptedReply(xid, AcceptStatus::ProcedureUnavailable));
  return true;
}

}  // namespace orvex::server::vxi11
