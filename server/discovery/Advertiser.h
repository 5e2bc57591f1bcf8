// Advertises the server over mDNS / DNS-SD through the system's daemon,
// where the platform has one: _scpi-raw._tcp and _vxi-11._tcp with the LXI
// TXT keys. Where no daemon runs, one line in the log and the server runs
// on; a name taken by another host gets the daemon's alternative.
#pragma once

#include <memory>

#include "Announcement.h"
#include "Log.h"

namespace orvex::server::discovery {

class Advertiser {
 public:
  explicit Advertiser(const Log& log);
  ~Advertiser();
  Advertiser(const Advertiser&) = delete;
  Advertiser& operator=(const Advertiser&) = delete;

  void start(const Announcement& announcement);
  void stop();

  struct State;

 private:
  const Log& log_;
  std::unique_ptr<State> state_;
};

}  // namespace orvex::server::discovery
