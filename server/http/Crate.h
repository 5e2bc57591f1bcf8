// The slots of the crate that hold a module, as the web side shows them:
// every slot asked for presence through the executor, which selects each in
// turn. Asked when the web side starts and again whenever the welcome page
// is opened, never on a metrics scrape or by the sampler.
#pragma once

#include <cstdint>
#include <vector>

namespace orvex::server::http {

std::vector<std::uint8_t> findModules();

}  // namespace orvex::server::http
