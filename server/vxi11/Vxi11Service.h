// VXI-11 as the server offers it: the core and abort channels on every host
// the server listens on, and the way clients find the core channel's port:
// the system's portmapper where one runs, else the server's own on port 111
// (TCP, and UDP for the broadcasts that look for instruments), else a line
// in the log.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Net.h"

#include "ClientCount.h"
#include "Log.h"
#include "Options.h"

namespace orvex::server::vxi11 {

class AbortChannel;
class CoreChannel;
class Portmapper;
class RpcDatagramServer;
class RpcStreamServer;

class Vxi11Service {
 public:
  Vxi11Service(asio::io_context& io, const Options& options, const Log& log, ClientCount& clients,
               std::uint8_t serverSlot);
  ~Vxi11Service();

  // Opens the channels and prints "VXI-11 core channel on HOST:PORT" for
  // each host. False, after logging why, when a channel cannot be opened.
  bool start();
  void stop();
  // The core channel's addresses; none without VXI-11.
  std::vector<asio::ip::tcp::endpoint> coreEndpoints() const;

 private:
  void findable(std::uint16_t corePort);
  bool runPortmapper(std::uint16_t corePort);

  asio::io_context& io_;
  const Options& options_;
  const Log& log_;
  std::vector<std::string> hosts_;
  std::unique_ptr<CoreChannel> core_;
  std::unique_ptr<AbortChannel> abort_;
  std::unique_ptr<Portmapper> portmapper_;
  std::vector<std::unique_ptr<RpcStreamServer>> cores_;
  std::vector<std::unique_ptr<RpcStreamServer>> streams_;
  std::vector<std::unique_ptr<RpcDatagramServer>> datagrams_;
  std::uint16_t registeredPort_ = 0;  // with the system's portmapper
  bool stopped_ = false;
};

}  // namespace orvex::server::vxi11
