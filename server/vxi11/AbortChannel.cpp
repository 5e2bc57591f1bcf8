/*
 * Answers the abort channel's NULL call and device_abort. Any other procedure returns false, and
 * unreadable arguments get a garbage-arguments status.
 */
#include "AbortChannel.h"

namespace orvex::server::vxi11 {

namespace {

enum Procedure : std::uint32_t { kNull = 0, kDeviceAbort = 1 };

}  // namespace

bool AbortChannel::call(std::uint32_t procedure, XdrReader& arguments, const CallOrigin&,
                        Answer answer) {
  if (procedure == kNull) {
    answer(AcceptStatus::Success, {});
    return true;
  }
  if (procedure != kDeviceAbort) return false;
  const std::uint32_t link = arguments.u32();
  if (!arguments.ok()) {
    answer(AcceptStatus::GarbageArguments, {});
    return true;
  }
  XdrWriter out;
  // The result is the core channel's error code: invalid link for an unknown id, otherwise no
  // error.
  out.u32(core_.abort(link));
  answer(AcceptStatus::Success, out.take());
  return true;
}

}  // namespace orvex::server::vxi11
