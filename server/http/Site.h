// What the web side's routes share: the server's options and listeners, the
// sampler, the start time and the rule for changes.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Net.h"

#include "Options.h"
#include "Sampler.h"
#include "Transport.h"

namespace orvex::server::http {

struct Site {
  Site(asio::io_context& context, const Options& serverOptions, const Transport& scpiSide)
      : io(context), options(serverOptions), scpi(scpiSide), startSlot(options.slot.value_or(0)) {}

  asio::io_context& io;
  const Options& options;
  const Transport& scpi;
  // The slot the pages show when none is asked for: where connections start.
  std::uint8_t startSlot;
  // The slots with a module, as last looked for.
  std::vector<std::uint8_t> modules;
  // One sampler per slot watched, made on the first watcher.
  std::map<std::uint8_t, std::unique_ptr<Sampler>> samplers;
  std::vector<asio::ip::tcp::endpoint> endpoints;  // HTTP's, as bound
  // Where VXI-11 clients reach the instrument: nothing without VXI-11.
  std::vector<asio::ip::tcp::endpoint> vxi11Cores;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  // Beyond loopback a change needs the password; without one the control
  // page is read-only there.
  bool beyondLoopback = false;
  std::optional<std::string> password;

  bool readOnly() const { return beyondLoopback && !password; }
  bool needsPassword() const { return beyondLoopback && password.has_value(); }

  Sampler& sampler(std::uint8_t slot);
  // Watchers of every slot's readings.
  std::size_t watchers() const;
  void stopSamplers();
};

// What a route needs to know of its request and gives back; the session
// turns them into HTTP.
struct HttpRequest {
  std::uint8_t slot = 0;  // the query's "slot", else the site's start slot
  std::string method;
  std::string target;
  std::string accept;
  std::string contentType;
  std::string body;
  asio::ip::address local;  // the address the request came in on
};

struct HttpResponse {
  unsigned status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  bool eventStream = false;  // the session becomes a watcher of the sampler
  bool cacheable = false;    // the embedded files, which change only with the program
};

// The URL host of an address with a port: "192.0.2.10:8080", "[::1]:8080".
std::string hostAndPort(const asio::ip::address& address, unsigned short port);

// The listened address, or for a wildcard the one a request came in on.
asio::ip::address shownAddress(const asio::ip::address& listened, const asio::ip::address& local);

// An SCPI address as a VISA resource string: "TCPIP::192.0.2.10::5025::SOCKET".
std::string socketResource(const asio::ip::address& address, unsigned short port);
// "TCPIP::ADDRESS::INSTR", or with a slot "TCPIP::ADDRESS::slotN::INSTR": the
// VXI-11 resources, found through the portmapper.
std::string instrResource(const asio::ip::address& address, std::optional<std::uint8_t> slot);
// Every resource string of one SCPI address: the raw socket's, then where
// VXI-11 runs the server's slot's and each module's of the crate.
std::vector<std::string> scpiResources(const Site& site, const asio::ip::address& address,
                                       unsigned short port);

}  // namespace orvex::server::http
