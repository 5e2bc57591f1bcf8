// The device name of a VXI-11 link, which picks the module: "inst0" (what
// VISA sends when the resource string names no device) is the server's
// slot, "slotN" the module in slot N (0 to 255). Either case.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvex::server::vxi11 {

// The slot a name picks; nothing for a name that picks no module.
std::optional<std::uint8_t> slotOfDevice(std::string_view name, std::uint8_t serverSlot);

}  // namespace orvex::server::vxi11
