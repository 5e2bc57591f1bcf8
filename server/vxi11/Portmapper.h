// The portmapper (program 100000, version 2) as an instrument runs it where
// the system has none: it knows its own ports and the VXI-11 core channel's,
// and answers NULL, GETPORT and DUMP. Registrations from the network (SET,
// UNSET) and indirect calls (CALLIT) are not taken.
#pragma once

#include <cstdint>
#include <vector>

#include "RpcProgram.h"

namespace orvex::server::vxi11 {

constexpr std::uint32_t kPortmapperProgram = 100000;
constexpr std::uint32_t kPortmapperVersion = 2;
constexpr std::uint16_t kPortmapperPort = 111;
constexpr std::uint32_t kProtocolTcp = 6;
constexpr std::uint32_t kProtocolUdp = 17;

struct Mapping {
  std::uint32_t program = 0;
  std::uint32_t version = 0;
  std::uint32_t protocol = 0;
  std::uint32_t port = 0;
};

class Portmapper : public RpcProgram {
 public:
  explicit Portmapper(std::vector<Mapping> mappings) : mappings_(std::move(mappings)) {}

  std::uint32_t number() const override { return kPortmapperProgram; }
  std::uint32_t version() const override { return kPortmapperVersion; }
  bool call(std::uint32_t procedure, XdrReader& arguments, const CallOrigin& origin,
            Answer answer) override;

 private:
  std::vector<Mapping> mappings_;
};

}  // namespace orvex::server::vxi11
