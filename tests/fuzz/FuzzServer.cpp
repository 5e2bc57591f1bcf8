// The server's command handling: the input is a client's byte stream, cut
// into lines as the server cuts it and run by the executor over the
// recording adapter double. The first two bytes choose an adapter call to
// fail (none when the first is 0) and its status.
//
// Checked: every reply is one line of printable ASCII with no more parts than
// its line had commands; the error queue never holds more than its
// capacity; a held query is always answered by the next adapter call; after
// a failed transfer the adapter's texts are read and its buffers flushed
// before anything else moves.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "AdapterDouble.h"
#include "Executor.h"
#include "Framing.h"
#include "FuzzCheck.h"
#include "Parser.h"

namespace {

using orvex::test::adapter;
using orvex::test::Call;
using orvex::test::Fn;

void checkReply(std::string_view line, std::string_view reply) {
  for (const char c : reply) {
    const auto byte = static_cast<unsigned char>(c);
    FUZZ_CHECK(byte >= 0x20 && byte < 0x7F);
  }
  std::size_t parts = 1;
  for (const char c : reply) parts += c == ';' ? 1 : 0;
  // A quoted text may hold ';' of its own, so only queries with plain
  // replies are counted: the units of the line bound them.
  if (reply.find('"') == std::string_view::npos) {
    FUZZ_CHECK(parts <= orvex::server::splitUnits(line).size());
  }
}

void checkCalls(const std::vector<Call>& calls, std::size_t failedAt) {
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const Call& call = calls[i];
    if (i + 1 == failedAt) {
      // The failed call: its texts, then the flush, before any transfer.
      std::size_t j = i + 1;
      while (j < calls.size() &&
             (calls[j].fn == Fn::ErrorMessage || calls[j].fn == Fn::IoErrorMessage)) {
        ++j;
      }
      FUZZ_CHECK(j < calls.size() && calls[j].fn == Fn::FlushLpt);
      continue;
    }
    if (call.fn == Fn::Send && call.final == 0) {
      FUZZ_CHECK(i + 1 < calls.size());
      const Fn next = calls[i + 1].fn;
      FUZZ_CHECK(next == Fn::Receive || next == Fn::ReceiveString);
    }
    FUZZ_CHECK(call.fn != Fn::Open && call.fn != Fn::Version);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  adapter().reset();
  const std::size_t failAt = data[0];
  if (failAt != 0) adapter().failCall(failAt, -1 - static_cast<std::int32_t>(data[1] % 16));
  const std::string_view stream(reinterpret_cast<const char*>(data + 2), size - 2);

  orvex::server::Client client;
  orvex::server::LineFramer framer;
  framer.feed(
      stream,
      [&](std::string_view line) {
        if (const auto reply = orvex::server::executeLine(client, line)) {
          checkReply(line, *reply);
        }
      },
      [&] { client.report(orvex::server::ScpiError::InputBufferOverrun); });
  FUZZ_CHECK(client.errors.count() <= orvex::server::ErrorQueue::kCapacity);
  checkCalls(adapter().calls(), failAt);
  return 0;
}
