// The VXI-11 abort channel (program 0x0607B0, version 1): device_abort ends
// the call a link is waiting in on the core channel, with the abort error.
#pragma once

#include "CoreChannel.h"
#include "RpcProgram.h"

namespace orvex::server::vxi11 {

constexpr std::uint32_t kAbortProgram = 0x0607B0;

class AbortChannel : public RpcProgram {
 public:
  explicit AbortChannel(CoreChannel& core) : core_(core) {}

  std::uint32_t number() const override { return kAbortProgram; }
  std::uint32_t version() const override { return 1; }
  bool call(std::uint32_t procedure, XdrReader& arguments, const CallOrigin& origin,
            Answer answer) override;

 private:
  CoreChannel& core_;
};

}  // namespace orvex::server::vxi11
