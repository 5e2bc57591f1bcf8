// Orvex-Server: the module as an SCPI instrument on the network.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "Net.h"

#include "AdapterCalls.h"
#include "Log.h"
#include "Options.h"
#include "SlotSelection.h"
#include "StartupChecks.h"
#include "StopRequests.h"
#include "Tarvish.h"
#include "Transport.h"
#include "discovery/Advertiser.h"
#include "discovery/ServerAnnouncement.h"
#include "http/HttpServer.h"
#include "vxi11/Vxi11Service.h"

namespace {

// The network could not be served: an address could not be listened on, or
// the system refused what the server needs.
constexpr int kNetworkFailure = 2;

// Reads the adapter's slot, which the executor takes as selected, and makes
// it the slot connections start in unless --slot names another. False after
// reporting the failure when the adapter's slot cannot be read and none was
// named.
bool settleStartSlot(orvex::server::Options& options) {
  std::uint8_t slot = 0;
  if (orvex::adapter::getSlot(&slot, TARVISH_SLOT_MODULE, TARVISH_SLOT_KEEP) != 0) {
    orvex::PrintError("Tarvish_GetSlot");
    orvex::FlushBuffers(options.modes);
    orvex::server::assumeSelected(std::nullopt);
    return options.slot.has_value();
  }
  orvex::server::assumeSelected(slot);
  if (!options.slot) options.slot = slot;
  return true;
}

int runServer(int argc, char** argv) {
  using namespace orvex::server;
  const ParsedOptions parsed = parseOptions(argc, argv);
  if (!parsed.options) {
    std::fprintf(stderr, "Orvex-Server: %s\n%s", parsed.error.c_str(), usageText());
    return orvex::kInvalidCommandLine;
  }
  Options options = *parsed.options;
  if (options.help) {
    std::fputs(usageText(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("Orvex-Server %s\n", ORVEX_SERVER_VERSION);
    return 0;
  }

  if (const auto failed = orvex::runStartupChecks(options.modes)) {
    std::fflush(stdout);
    return *failed;
  }
  if (!settleStartSlot(options)) {
    std::fflush(stdout);
    return orvex::kPortNotOpened;
  }
  std::fflush(stdout);

  const Log log(options.trace);
  asio::io_context io(1);
  Transport transport(io, options, log);
  vxi11::Vxi11Service vxi11(io, options, log, transport.clients(), options.slot.value_or(0));
  discovery::Advertiser advertiser(log);
  std::optional<http::HttpServer> web;
  if (options.http) web.emplace(io, options, transport, log);
  StopRequests stopRequests(io, [&](const char* why) {
    log.event(std::string("stopping (") + why + ")");
    advertiser.stop();
    transport.stop();
    vxi11.stop();
    if (web) web->stop();
  });
  if (!transport.listen() || !vxi11.start()) return kNetworkFailure;
  if (web) web->showVxi11(vxi11.coreEndpoints());
  if (web && !web->listen()) return kNetworkFailure;
  if (options.advertise) {
    const auto announcement = discovery::announceServer(
        transport.endpoints(), vxi11.coreEndpoints(), options.slot.value_or(0));
    if (announcement) advertiser.start(*announcement);
  }
  io.run();
  stopRequests.finished();
  log.event("stopped");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return runServer(argc, argv);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "Orvex-Server: %s\n", failure.what());
    return kNetworkFailure;
  }
}
