/*
 * Runs VXI-11 for the server: one TCP server for the core channel and one for the abort channel on
 * each distinct listen host, all hosts sharing the ports the first host got. Once the channels are
 * open, findable() tries the system's portmapper, then the server's own portmapper on port 111,
 * then a log line giving the port. stop() ends every stream and datagram server and unsets the
 * core mapping only if the system's portmapper took it.
 */
#include "Vxi11Service.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "AbortChannel.h"
#include "CoreChannel.h"
#include "Portmapper.h"
#include "RpcDatagramServer.h"
#include "RpcStreamServer.h"
#include "SystemPortmapper.h"

namespace orvex::server::vxi11 {

namespace {

std::string text(const asio::ip::address& address, std::uint16_t port) {
  const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
  return host + ":" + std::to_string(port);
}

// The core channel over TCP on the given port, the one mapping both the system's portmapper and
// the server's own are given.
Mapping coreMapping(std::uint16_t port) { return {kCoreProgram, kCoreVersion, kProtocolTcp, port}; }

}  // namespace

Vxi11Service::Vxi11Service(asio::io_context& io, const Options& options, const Log& log,
                           ClientCount& clients, std::uint8_t serverSlot)
    : io_(io), options_(options), log_(log) {
  // Removes duplicate hosts and keeps them in first-seen order, so that no address is bound twice
  // for the same channel.
  for (const ListenAddress& address : options.listen) {
    if (std::find(hosts_.begin(), hosts_.end(), address.host) == hosts_.end()) {
      hosts_.push_back(address.host);
    }
  }
  core_ = std::make_unique<CoreChannel>(io, clients, log, serverSlot);
  // The abort channel is built on the core channel, so it has to come second.
  abort_ = std::make_unique<AbortChannel>(*core_);
}

Vxi11Service::~Vxi11Service() { stop(); }

bool Vxi11Service::start() {
  // With VXI-11 off, start succeeds with nothing opened, and coreEndpoints() stays empty.
  if (!options_.vxi11) return true;
  // Every host gets the same two ports: the first host's.
  std::uint16_t corePort = options_.vxi11Port;
  // Port 0 lets the first host's listen pick a free port. The bound port is then written back
  // through the reference below, and later hosts ask for that same port. Example: vxi11Port 0 and
  // the first host gets 40123, so the second host listens on 40123.
  std::uint16_t abortPort = 0;
  for (const std::string& host : hosts_) {
    const asio::ip::address address = asio::ip::make_address(host);
    for (const bool isCore : {true, false}) {
      auto server = std::make_unique<RpcStreamServer>(
          io_,
          std::vector<RpcProgram*>{isCore ? static_cast<RpcProgram*>(core_.get()) : abort_.get()},
          log_, isCore ? "VXI-11 core channel" : "VXI-11 abort channel");
      std::uint16_t& port = isCore ? corePort : abortPort;
      error_code ec;
      if (!server->listen({address, port}, ec)) {
        log_.event(std::string("cannot listen for the VXI-11 ") + (isCore ? "core" : "abort") +
                   " channel on " + text(address, port) + ": " + ec.message());
        // Servers opened for earlier hosts are already kept in cores_ and streams_, so stop()
        // still ends them.
        return false;
      }
      port = server->endpoint().port();
      (isCore ? cores_ : streams_).push_back(std::move(server));
    }
    if (!address.is_loopback()) {
      log_.event("warning: VXI-11 on " + text(address, corePort) +
                 ", which is not a loopback address: VXI-11 has no authentication, and anyone "
                 "who reaches this port drives the module");
    }
  }
  // The abort port is known once the first host is bound, and every host shares it.
  core_->setAbortPort(abortPort);
  // Done before the lines are printed, so that a client reading a line finds the port already
  // mapped.
  findable(corePort);
  // Printed once clients can find it, so that whoever waits for the line
  // can ask the portmapper at once.
  for (const std::string& host : hosts_) {
    std::printf("VXI-11 core channel on %s\n",
                text(asio::ip::make_address(host), corePort).c_str());
  }
  std::fflush(stdout);
  return true;
}

void Vxi11Service::findable(std::uint16_t corePort) {
  const Registration registration = registerWithSystemPortmapper(coreMapping(corePort));
  if (registration.registered) {
    // Remembered so that stop() unsets only a mapping this service set.
    registeredPort_ = corePort;
    log_.event("VXI-11 core channel registered with the system's portmapper");
    return;
  }
  // A portmapper that runs but refused is left in place; the server does not start its own on port
  // 111 beside it.
  if (registration.portmapperRuns) {
    log_.event("the system's portmapper did not register the VXI-11 core channel (" +
               registration.problem + "): VXI-11 clients must be given its port " +
               std::to_string(corePort));
    return;
  }
  if (!runPortmapper(corePort)) {
    log_.event(
        "no portmapper runs and port 111 cannot be listened on: VXI-11 clients must be "
        "given the core channel's port " +
        std::to_string(corePort));
  }
}

bool Vxi11Service::runPortmapper(std::uint16_t corePort) {
  // The server's own table maps the portmapper itself over TCP and UDP on port 111, and the core
  // channel over TCP.
  portmapper_ = std::make_unique<Portmapper>(
      std::vector<Mapping>{{kPortmapperProgram, kPortmapperVersion, kProtocolTcp, kPortmapperPort},
                           {kPortmapperProgram, kPortmapperVersion, kProtocolUdp, kPortmapperPort},
                           coreMapping(corePort)});
  const std::vector<RpcProgram*> programs{portmapper_.get()};
  std::vector<std::unique_ptr<RpcStreamServer>> streams;
  bool anyOutside = false;
  for (const std::string& host : hosts_) {
    const asio::ip::address address = asio::ip::make_address(host);
    anyOutside = anyOutside || !address.is_loopback();
    auto server = std::make_unique<RpcStreamServer>(io_, programs, log_, "portmapper");
    error_code ec;
    // One host that cannot listen on TCP port 111 gives up the whole own portmapper. Servers
    // opened for earlier hosts go with the local vector, and the caller logs the port instead.
    if (!server->listen({address, kPortmapperPort}, ec)) return false;
    streams.push_back(std::move(server));
  }
  // A broadcast reaches only a socket bound to the wildcard address: where
  // the server listens beyond loopback, the datagram side listens on every
  // address of that family. It tells no more than the port of the core
  // channel, which still listens only where it was told.
  std::vector<asio::ip::address> datagramHosts;
  for (const std::string& host : hosts_) {
    const asio::ip::address address = asio::ip::make_address(host);
    asio::ip::address bound = address;
    if (!address.is_loopback()) {
      bound = address.is_v6() ? asio::ip::address(asio::ip::address_v6::any())
                              : asio::ip::address(asio::ip::address_v4::any());
    }
    if (std::find(datagramHosts.begin(), datagramHosts.end(), bound) == datagramHosts.end()) {
      datagramHosts.push_back(bound);
    }
  }
  // A loopback address and the wildcard of its family would collide.
  std::erase_if(datagramHosts, [&](const asio::ip::address& a) {
    return a.is_loopback() &&
           std::find(datagramHosts.begin(), datagramHosts.end(),
                     a.is_v6()
                         ? asio::ip::address(asio::ip::address_v6::any())
                         : asio::ip::address(asio::ip::address_v4::any())) != datagramHosts.end();
  });
  for (const asio::ip::address& address : datagramHosts) {
    auto server = std::make_unique<RpcDatagramServer>(io_, programs);
    error_code ec;
    // A UDP failure costs only the broadcasts; the TCP portmapper still answers.
    if (!server->listen({address, kPortmapperPort}, ec)) {
      log_.event("the portmapper cannot listen on UDP " + text(address, kPortmapperPort) + " (" +
                 ec.message() + "): broadcasts looking for instruments go unanswered");
      continue;
    }
    datagrams_.push_back(std::move(server));
  }
  // The TCP servers are kept only once every host has bound port 111. They sit in streams_ with
  // the abort channels so that stop() ends them.
  for (auto& server : streams) streams_.push_back(std::move(server));
  log_.event(std::string("the server's portmapper answers on port 111") +
             (anyOutside ? "" : " of loopback"));
  return true;
}

// One endpoint per host, in the order of hosts_.
std::vector<asio::ip::tcp::endpoint> Vxi11Service::coreEndpoints() const {
  std::vector<asio::ip::tcp::endpoint> endpoints;
  for (const auto& server : cores_) endpoints.push_back(server->endpoint());
  return endpoints;
}

// Safe to call twice: the destructor calls it after any explicit stop.
void Vxi11Service::stop() {
  if (stopped_) return;
  stopped_ = true;
  for (const auto& server : cores_) server->stop();
  for (const auto& server : streams_) server->stop();
  for (const auto& server : datagrams_) server->stop();
  // registeredPort_ stays 0 unless the system's portmapper took the mapping.
  if (registeredPort_ != 0) unregisterFromSystemPortmapper(coreMapping(registeredPort_));
}

}  // namespace orvex::server::vxi11
