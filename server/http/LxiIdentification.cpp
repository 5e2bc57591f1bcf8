/*
 * Builds the LXI identification XML by asking the start slot's module for its identity, then
 * writes one Interface per address the server shows, each with the SCPI resource strings on it.
 * Every address is written as shownAddress gives it for the local address of the request's
 * connection.
 */
#include "LxiIdentification.h"

#include <map>
#include <vector>

#include "Queries.h"
#include "TextEscapes.h"

namespace orvex::server::http {

namespace {

// A two-space indented element on its own line; callers nesting it inside Interface add two more
// spaces in front.
std::string element(const char* name, const std::string& text) {
  return std::string("  <") + name + ">" + escapeMarkup(text) + "</" + name + ">\n";
}

}  // namespace

std::optional<std::string> lxiIdentification(const Site& site, const asio::ip::address& local) {
  // The instrument is the module in the slot connections start in.
  Client client;
  client.slot = site.startSlot;
  const auto identity = askIdentity(client);
  if (!identity) return std::nullopt;
  // The home page is the first web endpoint, so site.endpoints must not be empty here.
  const asio::ip::tcp::endpoint web = site.endpoints.front();
  const std::string home = "http://" + hostAndPort(shownAddress(web.address(), local), web.port());

  // The addresses in order, each with the SCPI resources on it.
  std::vector<asio::ip::address> addresses;
  std::map<asio::ip::address, std::vector<std::string>> resources;
  // emplace succeeds only for an address not seen yet, so addresses keeps first-seen order with no
  // duplicates.
  const auto note = [&](const asio::ip::address& address) {
    if (resources.emplace(address, std::vector<std::string>{}).second) {
      addresses.push_back(address);
    }
  };
  // SCPI endpoints come first, so their addresses lead; two endpoints shown as the same address
  // share one Interface with both endpoints' resources.
  for (const asio::ip::tcp::endpoint& scpi : site.scpi.endpoints()) {
    const asio::ip::address shown = shownAddress(scpi.address(), local);
    note(shown);
    for (std::string& resource : scpiResources(site, shown, scpi.port())) {
      resources[shown].push_back(std::move(resource));
    }
  }
  // Web-only addresses still get an Interface, but with no instrument address strings.
  for (const asio::ip::tcp::endpoint& endpoint : site.endpoints) {
    note(shownAddress(endpoint.address(), local));
  }

  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<LXIDevice xmlns=\"http://lxistandard.org/schemas/InstrumentIdentification/2.0\">\n";
  xml += element("Manufacturer", identity->maker);
  xml += element("Model", identity->model);
  xml += element("SerialNumber", identity->serial);
  xml += element("FirmwareRevision", identity->firmware);
  if (!identity->description.empty()) {
    xml += element("ManufacturerDescription", identity->description);
  }
  xml += element("HomepageURL", home + "/");
  xml += element("IdentificationURL", home + "/lxi/identification");
  for (const asio::ip::address& address : addresses) {
    xml += std::string("  <Interface InterfaceType=\"LXI\" IPType=\"") +
           (address.is_v6() ? "IPv6" : "IPv4") + "\">\n";
    // Every listed address already has an entry in resources, made by note, so this lookup adds
    // nothing.
    for (const std::string& resource : resources[address]) {
      xml += "  " + element("InstrumentAddressString", resource);
    }
    xml += "  " + element("IPAddress", address.to_string());
    xml += "  </Interface>\n";
  }
  xml += element("LXIVersion", "1.6");
  xml += "</LXIDevice>\n";
  return xml;
}

}  // namespace orvex::server::http
