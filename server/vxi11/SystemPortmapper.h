// The system's own portmapper, where one runs (Debian's rpcbind): the core
// channel is registered with it at start and unregistered at the end. The
// platform decides how it is reached; where there is none, nothing is.
#pragma once

#include <string>

#include "Portmapper.h"

namespace orvex::server::vxi11 {

struct Registration {
  bool portmapperRuns = false;
  bool registered = false;
  std::string problem;  // why a running portmapper did not register it
};

Registration registerWithSystemPortmapper(const Mapping& mapping);
// Takes back what registerWithSystemPortmapper registered.
void unregisterFromSystemPortmapper(const Mapping& mapping);

}  // namespace orvex::server::vxi11
