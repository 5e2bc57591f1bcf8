/*
 * Answers the portmapper's NULL, GETPORT and DUMP procedures from the fixed list of mappings given
 * at construction. Results go into one XDR writer and reach the answer callback before call
 * returns. Any other procedure returns false, so the dispatcher reports it as unavailable.
 */
#include "Portmapper.h"

namespace orvex::server::vxi11 {

namespace {

enum Procedure : std::uint32_t { kNull = 0, kGetPort = 3, kDump = 4 };

}  // namespace

bool Portmapper::call(std::uint32_t procedure, XdrReader& arguments, const CallOrigin&,
                      Answer answer) {
  XdrWriter out;
  switch (procedure) {
    case kNull:
      break;
    case kGetPort: {
      Mapping wanted;
      wanted.program = arguments.u32();
      wanted.version = arguments.u32();
      wanted.protocol = arguments.u32();
      // Reading this word as well means a call cut short inside its fourth field still fails the
      // ok() check.
      arguments.u32();  // the port, unused in a question
      if (!arguments.ok()) {
        answer(AcceptStatus::GarbageArguments, {});
        return true;
      }
      std::uint32_t port = 0;  // not registered
      // Every mapping is scanned, so when several match, the last one in the list wins.
      for (const Mapping& m : mappings_) {
        if (m.program == wanted.program && m.version == wanted.version &&
            m.protocol == wanted.protocol) {
          port = m.port;
        }
      }
      out.u32(port);
      break;
    }
    case kDump:
      // DUMP is an XDR optional list: true before each entry and false at the end, so an empty
      // list is a single false.
      for (const Mapping& m : mappings_) {
        out.boolean(true).u32(m.program).u32(m.version).u32(m.protocol).u32(m.port);
      }
      out.boolean(false);
      break;
    default:
      return false;
  }
  answer(AcceptStatus::Success, out.take());
  return true;
}

}  // namespace orvex::server::vxi11
