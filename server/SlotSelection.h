// The slot the adapter has selected, as far as the server knows it. Every
// connection works in a slot of its own; before a command of a connection
// reaches the module, the executor selects that connection's slot, unless the
// adapter has it selected already. Every selection of the server goes
// through here, on the one thread that runs the commands.
#pragma once

#include <cstdint>
#include <optional>

namespace orvex::server {

// What the adapter has selected when the server starts (nothing: not known,
// so that the next command selects its slot).
void assumeSelected(std::optional<std::uint8_t> slot);

// Selects slot unless the adapter has it selected already; the status of
// Tarvish_SetSlot, or 0 when there was no need. After a failure the adapter's
// slot counts as unknown.
std::int32_t selectSlot(std::uint8_t slot);

// Selects slot whether or not the adapter has it already (SYST:SLOT).
std::int32_t reselectSlot(std::uint8_t slot);

}  // namespace orvex::server
