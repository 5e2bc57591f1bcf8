// ONC RPC (version 2) messages: the header of a call, and the replies a
// server sends, from success to the refusals of a call it cannot take.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvex::server::vxi11 {

struct RpcCall {
  std::uint32_t xid = 0;
  std::uint32_t rpcVersion = 0;
  std::uint32_t program = 0;
  std::uint32_t version = 0;
  std::uint32_t procedure = 0;
  std::string_view arguments;  // the procedure's XDR arguments
};

// The call in a record; nothing when the record is no call (a reply, or too
// short for a call's header), which a server leaves unanswered.
std::optional<RpcCall> decodeCall(std::string_view record);

enum class AcceptStatus : std::uint32_t {
  Success = 0,
  ProgramUnavailable = 1,
  ProgramMismatch = 2,
  ProcedureUnavailable = 3,
  GarbageArguments = 4,
  SystemError = 5,
};

// An accepted call's reply: its status, then the results (for Success) or
// the lowest and highest versions (for ProgramMismatch).
std::string acceptedReply(std::uint32_t xid, AcceptStatus status, std::string_view results = {});
std::string programMismatch(std::uint32_t xid, std::uint32_t low, std::uint32_t high);
// A call of another RPC version than 2, refused.
std::string rpcMismatch(std::uint32_t xid);

// The header of a call, for the server's own calls to a portmapper.
std::string callHeader(std::uint32_t xid, std::uint32_t program, std::uint32_t version,
                       std::uint32_t procedure);
// The results of an accepted, successful reply to the call xid; nothing for
// any other reply.
std::optional<std::string_view> successResults(std::string_view record, std::uint32_t xid);

}  // namespace orvex::server::vxi11
