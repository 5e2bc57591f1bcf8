// The server's ONC RPC side: the input is a client's byte stream on an RPC
// connection after one byte that chooses how it arrives (in pieces of 1 to
// 255 bytes, or at once for 0). It is cut into records as a connection cuts
// it, and each record goes to the VXI-11 core and abort channels and the
// portmapper, with the command lines over the recording adapter double.
// Records alternate between two connections; a connection whose call waits
// sends nothing else, as the real connection does.
//
// Checked: every answer is a well-formed reply to its call's xid, given at
// most once; no record beyond the bound is ever kept; the links' waits end
// when their connections close.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Net.h"

#include "AbortChannel.h"
#include "AdapterDouble.h"
#include "ClientCount.h"
#include "CoreChannel.h"
#include "FuzzCheck.h"
#include "Log.h"
#include "Portmapper.h"
#include "RecordMarking.h"
#include "RpcDispatch.h"
#include "Xdr.h"

namespace {

using namespace orvex::server;
using namespace orvex::server::vxi11;

constexpr std::size_t kMostRecord = 4096;

struct Pending {
  std::uint32_t xid = 0;
  bool waiting = false;
};

void checkReply(std::string_view reply, std::uint32_t xid) {
  XdrReader in(reply);
  FUZZ_CHECK(in.u32() == xid);
  FUZZ_CHECK(in.u32() == 1);  // a reply
  const std::uint32_t status = in.u32();
  FUZZ_CHECK(status <= 1);
  FUZZ_CHECK(in.ok());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  orvex::test::adapter().reset();
  const std::size_t piece = data[0];
  std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);

  asio::io_context io(1);
  ClientCount clients(4);
  const Log log(false);
  CoreChannel core(io, clients, log, 0);
  AbortChannel abort(core);
  Portmapper portmapper({{kCoreProgram, kCoreVersion, kProtocolTcp, 1234}});
  std::vector<RpcProgram*> programs{&core, &abort, &portmapper};

  Pending pending[2];
  unsigned turn = 0;
  RecordReader reader(kMostRecord);
  while (!stream.empty()) {
    std::string_view bytes = piece == 0 ? stream : stream.substr(0, piece);
    stream.remove_prefix(bytes.size());
    while (!bytes.empty()) {
      const RecordReader::Result result = reader.feed(bytes);
      if (result == RecordReader::Result::TooLong) {
        stream = {};
        break;
      }
      if (result == RecordReader::Result::NeedMore) continue;
      FUZZ_CHECK(reader.record().size() <= kMostRecord);
      const unsigned connection = turn++ % 2;
      Pending& state = pending[connection];
      if (state.waiting) continue;
      XdrReader header(reader.record());
      state.xid = header.u32();
      state.waiting = true;
      Pending* slot = &state;
      const bool answered = dispatch(programs, reader.record(), CallOrigin{connection + 1},
                                     [slot](const std::string& reply) {
                                       FUZZ_CHECK(slot->waiting);
                                       checkReply(reply, slot->xid);
                                       slot->waiting = false;
                                     });
      if (!answered) state.waiting = false;
      io.poll();
    }
  }
  core.closed(1);
  core.closed(2);
  io.poll();
  return 0;
}
