// The server's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AdapterReport.h"

namespace orvex::server {

struct ListenAddress {
  std::string host;  // a numeric IPv4 or IPv6 address
  std::uint16_t port = 0;
};

struct Options {
  std::vector<ListenAddress> listen;  // 127.0.0.1:5025 when none is given
  unsigned maxClients = 8;
  // The slot every connection starts in; unset: the adapter's slot at start.
  std::optional<std::uint8_t> slot;
  // The web pages, the identification document and the metrics; nothing
  // with --no-http.
  std::optional<ListenAddress> http = ListenAddress{"127.0.0.1", 8080};
  std::string httpPasswordFile;  // the password for changes beyond loopback
  bool trace = false;
  bool vxi11 = true;            // the VXI-11 channels and a portmapper
  std::uint16_t vxi11Port = 0;  // the core channel's; 0 picks a free port
  bool advertise = true;        // mDNS / DNS-SD through the system's daemon
  OutputModes modes;
  bool help = false;
  bool version = false;
};

struct ParsedOptions {
  std::optional<Options> options;
  std::string error;  // why the command line is invalid
};

ParsedOptions parseOptions(int argc, const char* const* argv);

// "HOST:PORT", "[IPV6]:PORT" or "localhost:PORT"; nothing when malformed.
std::optional<ListenAddress> parseListenAddress(const std::string& text);

// The --help text.
const char* usageText();

}  // namespace orvex::server
