#include "SlotSelection.h"

#include "AdapterCalls.h"
#include "Tarvish.h"

namespace orvex::server {

namespace {

// The adapter selects slot 0 when it loads unless told otherwise; the server
// tells this module the actual slot at its start.
std::optional<std::uint8_t> selected = 0;

}  // namespace

void assumeSelected(std::optional<std::uint8_t> slot) { selected = slot; }

std::int32_t reselectSlot(std::uint8_t slot) {
  const std::int32_t status = adapter::setSlot(slot, TARVISH_SLOT_MODULE, TARVISH_SLOT_KEEP);
  selected = status == 0 ? std::optional(slot) : std::nullopt;
  return status;
}

std::int32_t selectSlot(std::uint8_t slot) { return selected == slot ? 0 : reselectSlot(slot); }

}  // namespace orvex::server
