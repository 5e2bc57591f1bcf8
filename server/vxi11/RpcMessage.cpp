/*
 * Encodes and decodes ONC RPC message headers in XDR. decodeCall parses an incoming call, and
 * acceptedReply, programMismatch and rpcMismatch build the replies to it. callHeader and
 * successResults serve calls this side makes: the first writes a header with AUTH_NONE
 * credentials, the second takes the results out of a reply. Credential and verifier bodies are
 * read with the kMostAuth bound.
 */
#include "RpcMessage.h"

#include "Xdr.h"

namespace orvex::server::vxi11 {

namespace {

constexpr std::uint32_t kCall = 0;
constexpr std::uint32_t kReply = 1;
constexpr std::uint32_t kAccepted = 0;
constexpr std::uint32_t kDenied = 1;
constexpr std::uint32_t kRpcMismatch = 0;
constexpr std::uint32_t kRpcVersion = 2;
constexpr std::uint32_t kAuthNone = 0;
// The bound on the body of a credential or verifier.
constexpr std::size_t kMostAuth = 400;

XdrWriter replyHeader(std::uint32_t xid, std::uint32_t status) {
  XdrWriter out;
  out.u32(xid).u32(kReply).u32(status);
  return out;
}

}  // namespace

std::optional<RpcCall> decodeCall(std::string_view record) {
  XdrReader in(record);
  RpcCall call;
  call.xid = in.u32();
  // A reply or any other message type is not a call, so dispatch leaves it unanswered.
  if (in.u32() != kCall) return std::nullopt;
  call.rpcVersion = in.u32();
  call.program = in.u32();
  call.version = in.u32();
  call.procedure = in.u32();
  // Each flavor word is read and ignored and each body skipped, so any authentication flavor is
  // accepted.
  for (int i = 0; i < 2; ++i) {  // the credential and the verifier
    in.u32();
    in.opaque(kMostAuth);
  }
  // The reader's ok() is checked once, after all the header reads.
  if (!in.ok()) return std::nullopt;
  call.arguments = in.rest();
  return call;
}

std::string acceptedReply(std::uint32_t xid, AcceptStatus status, std::string_view results) {
  XdrWriter out = replyHeader(xid, kAccepted);
  // The verifier is AUTH_NONE with an empty body. The results follow the status as given, already
  // XDR-encoded by the caller.
  out.u32(kAuthNone).opaque({}).u32(static_cast<std::uint32_t>(status));
  std::string reply = out.take();
  reply.append(results);
  return reply;
}

std::string programMismatch(std::uint32_t xid, std::uint32_t low, std::uint32_t high) {
  XdrWriter versions;
  versions.u32(low).u32(high);
  return acceptedReply(xid, AcceptStatus::ProgramMismatch, versions.bytes());
}

std::string rpcMismatch(std::uint32_t xid) {
  // A denied reply of kind RPC_MISMATCH, giving 2 as both the lowest and the highest supported
  // version.
  return replyHeader(xid, kDenied).u32(kRpcMismatch).u32(kRpcVersion).u32(kRpcVersion).take();
}

std::string callHeader(std::uint32_t xid, std::uint32_t program, std::uint32_t version,
                       std::uint32_t procedure) {
  XdrWriter out;
  out.u32(xid).u32(kCall).u32(kRpcVersion).u32(program).u32(version).u32(procedure);
  out.u32(kAuthNone).opaque({}).u32(kAuthNone).opaque({});
  return out.take();
}

std::optional<std::string_view> successResults(std::string_view record, std::uint32_t xid) {
  XdrReader in(record);
  // The && short-circuits, so after a mismatch the reads below start at other offsets; the result
  // is empty either way because matches is false.
  const bool matches = in.u32() == xid && in.u32() == kReply && in.u32() == kAccepted;
  in.u32();
  in.opaque(kMostAuth);
  const bool success = in.u32() == static_cast<std::uint32_t>(AcceptStatus::Success);
  if (!matches || !success || !in.ok()) return std::nullopt;
  // What follows the accept status is the procedure's results.
  return in.rest();
}

}  // namespace orvex::server::vxi11
