// The system's portmapper through its local socket, where it takes
// registrations from any local user (over the network it takes them only
// from privileged ports).
#include "Net.h"

#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/read.hpp>

#include <array>
#include <chrono>
#include <optional>

#include "RecordMarking.h"
#include "RpcMessage.h"
#include "SystemPortmapper.h"
#include "Xdr.h"

namespace orvex::server::vxi11 {

namespace {

// The portmapper's local socket. Where nothing listens there the connect fails, and the result
// says that no portmapper runs.
constexpr const char* kSocketPath = "/run/rpcbind.sock";
// Bounds the whole exchange: connect, write and the wait for the reply.
constexpr std::chrono::seconds kPatience{3};
enum Procedure : std::uint32_t { kSet = 1, kUnset = 2 };

struct Outcome {
  bool connected = false;
  // Empty unless a successful reply to this call was decoded.
  std::optional<bool> answer;  // the procedure's boolean result
  std::string problem;
};

// One call, waited for at most kPatience.
Outcome callPortmapper(Procedure procedure, const Mapping& mapping) {
  // A private io_context makes the call blocking and keeps it off the server's own loop. run_for
  // returns when the work runs out or kPatience has passed, so the references the handlers capture
  // stay valid.
  asio::io_context io(1);
  asio::local::stream_protocol::socket socket(io);
  Outcome outcome;
  // The clock's count cut to 32 bits; successResults accepts only a reply that carries this xid.
  const std::uint32_t xid =
      static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  XdrWriter arguments;
  // The mapping's four words in the order the set and unset procedures take them: program,
  // version, protocol, port.
  arguments.u32(mapping.program).u32(mapping.version).u32(mapping.protocol).u32(mapping.port);
  const std::string request = markRecord(
      callHeader(xid, kPortmapperProgram, kPortmapperVersion, procedure) + arguments.bytes());
  std::array<char, 512> buffer{};
  RecordReader reader(4096);
  // Held in a std::function so that a handler can call it again when the record is not yet
  // complete.
  std::function<void()> receive = [&] {
    socket.async_read_some(asio::buffer(buffer), [&](const error_code& ec, std::size_t n) {
      if (ec) {
        outcome.problem = "no reply: " + ec.message();
        return;
      }
      std::string_view bytes(buffer.data(), n);
      switch (reader.feed(bytes)) {
        case RecordReader::Result::NeedMore:
          return receive();
        case RecordReader::Result::TooLong:
          outcome.problem = "a reply too long";
          return;
        case RecordReader::Result::Record:
          break;
      }
      const auto results = successResults(reader.record(), xid);
      // After a failed reply this reads from an empty view, so boolean() marks the reader failed
      // and results and ok() both have to hold.
      XdrReader in(results.value_or(std::string_view{}));
      const bool value = in.boolean();
      if (results && in.ok()) {
        outcome.answer = value;
      } else {
        outcome.problem = "the call was refused";
      }
    });
  };
  socket.async_connect(
      asio::local::stream_protocol::endpoint(kSocketPath), [&](const error_code& ec) {
        // A failed connect leaves connected false, which the callers take to mean that no
        // portmapper runs.
        if (ec) return;
        outcome.connected = true;
        asio::async_write(socket, asio::buffer(request), [&](const error_code& wrote, std::size_t) {
          if (wrote) {
            outcome.problem = wrote.message();
          } else {
            receive();
          }
        });
      });
  io.run_for(kPatience);
  // Connected, but neither an answer nor an error arrived before run_for returned.
  if (outcome.connected && !outcome.answer && outcome.problem.empty()) {
    outcome.problem = "no reply in time";
  }
  return outcome;
}

}  // namespace

Registration registerWithSystemPortmapper(const Mapping& mapping) {
  Registration registration;
  const Outcome outcome = callPortmapper(kSet, mapping);
  registration.portmapperRuns = outcome.connected;
  // Registered only when the portmapper answered true. An answer of false is a refusal, and no
  // answer at all passes on the problem text.
  registration.registered = outcome.answer.value_or(false);
  if (outcome.connected && !registration.registered) {
    registration.problem =
        outcome.answer ? "it holds another registration of the program" : outcome.problem;
  }
  return registration;
}

// The outcome is dropped: there is nothing left to do when unsetting fails.
void unregisterFromSystemPortmapper(const Mapping& mapping) { callPortmapper(kUnset, mapping); }

}  // namespace orvex::server::vxi11
