// No system portmapper on this platform: the server runs its own where it
// can.
#include "SystemPortmapper.h"

namespace orvex::server::vxi11 {

Registration registerWithSystemPortmapper(const Mapping&) { return {}; }

void unregisterFromSystemPortmapper(const Mapping&) {}

}  // namespace orvex::server::vxi11
