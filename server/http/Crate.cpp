/*
 * Sends SYSTem:MODule:PRESent? to every slot through one client retargeted per slot. Keeps the
 * slots whose reply is exactly "1".
 */
#include "Crate.h"

#include "Client.h"
#include "Limits.h"
#include "Queries.h"

namespace orvex::server::http {

std::vector<std::uint8_t> findModules() {
  std::vector<std::uint8_t> slots;
  Client client;
  for (int slot = 0; slot < limits::kSlotCount; ++slot) {
    client.slot = static_cast<std::uint8_t>(slot);
    const auto present = ask(client, "SYSTem:MODule:PRESent?");
    if (present && *present == "1") slots.push_back(client.slot);
  }
  return slots;
}

}  // namespace orvex::server::http
