// No mDNS daemon to ask on this platform: the server is not advertised (the
// README says so); it is still found by the broadcast that looks for
// VXI-11 instruments.
#include "Advertiser.h"

namespace orvex::server::discovery {

struct Advertiser::State {};

Advertiser::Advertiser(const Log& log) : log_(log) {}

Advertiser::~Advertiser() = default;

void Advertiser::start(const Announcement&) {}

void Advertiser::stop() {}

}  // namespace orvex::server::discovery
