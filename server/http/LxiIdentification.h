// /lxi/identification: the instrument's identification document (schema
// 2.0), its fields those of *IDN?, with an Interface element per address
// the server listens on.
#pragma once

#include <string>

#include "Client.h"
#include "Site.h"

namespace orvex::server::http {

// Nothing when the module does not answer *IDN?.
std::optional<std::string> lxiIdentification(const Site& site, const asio::ip::address& local);

}  // namespace orvex::server::http
