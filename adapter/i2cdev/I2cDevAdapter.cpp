/*
 * Builds the bus backend from the environment selection, then the front Adapter over it. bus_ is
 * declared before adapter_, so it is built first and outlives the Adapter that holds a reference
 * to it.
 */
#include "I2cDevAdapter.h"

#include <string>
#include <vector>

#include "I2cDevBus.h"
#include "Selection.h"
#include "UnavailableBackend.h"

namespace tarvish::i2cdev {

namespace {

std::unique_ptr<Backend> busFor(const Lookup& lookup, DeviceSystem& system, const Trace& trace,
                                const Report& report) {
  std::vector<std::string> problems;
  // readSelection fills problems only when it returns none.
  if (std::optional<Selection> selection = readSelection(lookup, problems)) {
    return std::make_unique<I2cDevBus>(system, std::move(*selection), trace);
  }
  std::string why;
  // Each problem is reported on its own line and also joined with "; " into one text; problems A
  // and B give "A; B", which open then returns with kBadSelection.
  for (const std::string& problem : problems) {
    report(problem + "; Tarvish_Open will fail");
    why += (why.empty() ? "" : "; ") + problem;
  }
  return std::make_unique<UnavailableBackend>(failureWithoutIo(kBadSelection, why));
}

}  // namespace

I2cDevAdapter::I2cDevAdapter(const FrontEnvironment& front, Trace trace, const Lookup& lookup,
                             DeviceSystem& system, const Report& report)
    : bus_(busFor(lookup, system, trace, report)),
      adapter_(std::make_unique<Adapter>(*bus_, front, std::move(trace))) {}

}  // namespace tarvish::i2cdev
