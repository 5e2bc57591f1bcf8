// A build without a hardware backend: a selected bus cannot be reached, and
// the simulated module is not used in its place.
#include "HardwareAdapter.h"
#include "UnavailableBackend.h"

namespace tarvish {

Adapter& hardwareAdapter(const FrontEnvironment& front, Trace trace, const Report& report) {
  const std::string why = std::string(kBusVariable) +
                          " is set, but this build of the adapter library has no i2c-dev "
                          "backend; the simulated module is not used in its place";
  report(why + "; Tarvish_Open will fail");
  static UnavailableBackend* const backend =
      new UnavailableBackend(failureWithoutIo(kBadSelection, why));
  static Adapter* const adapter = new Adapter(*backend, front, std::move(trace));
  return *adapter;
}

}  // namespace tarvish
