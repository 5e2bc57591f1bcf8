/*
 * Builds the mDNS announcement from the first non-loopback port in each listener list and from the
 * *IDN? reply of the given slot. A reply without four fields is replaced by a fixed identity. The
 * result is nothing when neither list has a non-loopback port.
 */
#include "ServerAnnouncement.h"

#include "Client.h"
#include "Executor.h"

namespace orvex::server::discovery {

namespace {

std::uint16_t portBeyondLoopback(const std::vector<asio::ip::tcp::endpoint>& endpoints) {
  for (const auto& endpoint : endpoints) {
    if (!endpoint.address().is_loopback()) return endpoint.port();
  }
  return 0;
}

}  // namespace

std::optional<Announcement> announceServer(const std::vector<asio::ip::tcp::endpoint>& raw,
                                           const std::vector<asio::ip::tcp::endpoint>& vxi11,
                                           std::uint8_t slot) {
  const std::uint16_t rawPort = portBeyondLoopback(raw);
  const std::uint16_t vxi11Port = portBeyondLoopback(vxi11);
  if (rawPort == 0 && vxi11Port == 0) return std::nullopt;
  Client client;
  client.slot = slot;
  const std::optional<std::string> identity = executeLine(client, "*IDN?");
  std::optional<Announcement> announcement = announcementFor(identity.value_or(""));
  if (!announcement) {
    announcement = announcementFor("Orvex,Orvex module,unknown,unknown");
  }
  announcement->rawPort = rawPort;
  announcement->vxi11Port = vxi11Port;
  return announcement;
}

}  // namespace orvex::server::discovery
