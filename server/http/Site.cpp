/*
 * Holds the web routes' shared state and the address texts the pages show. Samplers are made on
 * first use, one per slot, and are kept for the site's life. The watcher count and stopSamplers
 * therefore cover every slot ever watched. scpiResources lists the socket resource first, then
 * INSTR resources only where VXI-11 listens.
 */
#include "Site.h"

namespace orvex::server::http {

Sampler& Site::sampler(std::uint8_t slot) {
  // operator[] inserts an empty pointer for a new slot, which the next line fills, so later calls
  // for that slot return the same sampler.
  auto& sampler = samplers[slot];
  if (!sampler) sampler = std::make_unique<Sampler>(io, slot);
  return *sampler;
}

std::size_t Site::watchers() const {
  std::size_t count = 0;
  for (const auto& [slot, sampler] : samplers) count += sampler->watchers();
  return count;
}

void Site::stopSamplers() {
  for (const auto& [slot, sampler] : samplers) sampler->stop();
}

std::string hostAndPort(const asio::ip::address& address, unsigned short port) {
  const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
  return host + ":" + std::to_string(port);
}

asio::ip::address shownAddress(const asio::ip::address& listened, const asio::ip::address& local) {
  return listened.is_unspecified() ? local : listened;
}

std::string socketResource(const asio::ip::address& address, unsigned short port) {
  return "TCPIP::" + address.to_string() + "::" + std::to_string(port) + "::SOCKET";
}

std::string instrResource(const asio::ip::address& address, std::optional<std::uint8_t> slot) {
  const std::string device = slot ? "slot" + std::to_string(*slot) + "::" : "";
  return "TCPIP::" + address.to_string() + "::" + device + "INSTR";
}

std::vector<std::string> scpiResources(const Site& site, const asio::ip::address& address,
                                       unsigned short port) {
  std::vector<std::string> resources{socketResource(address, port)};
  // Without VXI-11 listeners only the raw socket resource is listed.
  if (site.vxi11Cores.empty()) return resources;
  resources.push_back(instrResource(address, std::nullopt));
  for (const std::uint8_t slot : site.modules) resources.push_back(instrResource(address, slot));
  return resources;
}

}  // namespace orvex::server::http
