// The welcome page "/": who the instrument is, its slot, every address with
// the resource strings to copy, the server's version and uptime.
#pragma once

#include <string>

#include "Client.h"
#include "Site.h"

namespace orvex::server::http {

std::string welcomePage(Site& site, const asio::ip::address& local);

}  // namespace orvex::server::http
