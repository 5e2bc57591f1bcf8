// The announcement of this server: the module's identity from *IDN? in the
// server's slot, and the ports it listens on beyond loopback (mDNS reaches
// no client on loopback). Nothing when every port is on loopback.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Net.h"

#include "Announcement.h"

namespace orvex::server::discovery {

std::optional<Announcement> announceServer(const std::vector<asio::ip::tcp::endpoint>& raw,
                                           const std::vector<asio::ip::tcp::endpoint>& vxi11,
                                           std::uint8_t slot);

}  // namespace orvex::server::discovery
