// What the server announces over mDNS / DNS-SD: a service name, the LXI TXT
// keys taken from the module's *IDN? reply, and the ports of its services.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::server::discovery {

struct Announcement {
  std::string name;              // the instance name, at most 63 bytes
  std::vector<std::string> txt;  // "key=value" entries
  std::uint16_t rawPort = 0;     // _scpi-raw._tcp; 0: not announced
  std::uint16_t vxi11Port = 0;   // _vxi-11._tcp; 0: not announced
};

// The name and TXT keys from an *IDN? reply
// ("maker,model,serial,firmware"); nothing when it has not four fields.
std::optional<Announcement> announcementFor(std::string_view identity);

}  // namespace orvex::server::discovery
