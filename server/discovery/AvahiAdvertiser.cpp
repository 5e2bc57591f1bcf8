// The advertisement through the Avahi daemon, on Avahi's own thread: its
// callbacks touch only the state below, and the log.
#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>
#include <avahi-common/thread-watch.h>

#include <string>

#include "Advertiser.h"

namespace orvex::server::discovery {

// Shared by the owner and Avahi's poll thread. The callbacks get its address as user data, so it
// must stay in place while the poll runs.
struct Advertiser::State {
  const Log& log;
  Announcement announcement;
  AvahiThreadedPoll* poll = nullptr;
  AvahiClient* client = nullptr;
  AvahiEntryGroup* group = nullptr;
};

namespace {

using State = Advertiser::State;

// Declared ahead because groupChanged publishes again after a name collision.
void publish(State& state, AvahiClient* client);

void groupChanged(AvahiEntryGroup* group, AvahiEntryGroupState change, void* data) {
  State& state = *static_cast<State*>(data);
  switch (change) {
    case AVAHI_ENTRY_GROUP_ESTABLISHED:
      state.log.event("advertised over mDNS as '" + state.announcement.name + "'");
      break;
    // Stores Avahi's alternative name in the announcement, so later publishes keep it, then
    // publishes again.
    case AVAHI_ENTRY_GROUP_COLLISION: {
      char* other = avahi_alternative_service_name(state.announcement.name.c_str());
      state.log.event("the mDNS name '" + state.announcement.name + "' is taken; trying '" + other +
                      "'");
      state.announcement.name = other;
      // The alternative name has been copied into the std::string, so Avahi's buffer can be freed.
      avahi_free(other);
      publish(state, avahi_entry_group_get_client(group));
      break;
    }
    case AVAHI_ENTRY_GROUP_FAILURE:
      state.log.event(std::string("mDNS advertising failed: ") +
                      avahi_strerror(avahi_client_errno(avahi_entry_group_get_client(group))));
      break;
    default:
      break;
  }
}

void publish(State& state, AvahiClient* client) {
  // The group is created once and reused, so later publishes reset and refill it.
  if (state.group == nullptr) {
    state.group = avahi_entry_group_new(client, groupChanged, &state);
    if (state.group == nullptr) {
      state.log.event(std::string("mDNS advertising failed: ") +
                      avahi_strerror(avahi_client_errno(client)));
      return;
    }
  }
  // Resetting withdraws the services of a previous publish, so a republish does not add them
  // twice.
  avahi_entry_group_reset(state.group);
  AvahiStringList* txt = nullptr;
  for (const std::string& entry : state.announcement.txt) {
    txt = avahi_string_list_add(txt, entry.c_str());
  }
  int failed = 0;
  const Announcement& a = state.announcement;
  // Adds each service with a nonzero port. After the first failure the rest are skipped and that
  // error is kept. With vxi11Port 0, only _scpi-raw._tcp is added.
  for (const auto& [type, port] :
       {std::pair{"_scpi-raw._tcp", a.rawPort}, std::pair{"_vxi-11._tcp", a.vxi11Port}}) {
    if (port == 0 || failed != 0) continue;
    failed = avahi_entry_group_add_service_strlst(state.group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                  AvahiPublishFlags{}, a.name.c_str(), type,
                                                  nullptr, nullptr, port, txt);
  }
  avahi_string_list_free(txt);
  // Commits only when every add succeeded. A failure at either step is logged with Avahi's
  // message.
  if (failed == 0) failed = avahi_entry_group_commit(state.group);
  if (failed != 0)
    state.log.event(std::string("mDNS advertising failed: ") + avahi_strerror(failed));
}

void clientChanged(AvahiClient* client, AvahiClientState change, void* data) {
  State& state = *static_cast<State*>(data);
  switch (change) {
    // Publishing waits for the running state, which also comes again when the daemon returns.
    case AVAHI_CLIENT_S_RUNNING:
      publish(state, client);
      break;
    case AVAHI_CLIENT_S_COLLISION:
    case AVAHI_CLIENT_S_REGISTERING:
      // While the host name is registering or colliding, the services are withdrawn. The next
      // running state publishes them again.
      if (state.group != nullptr) avahi_entry_group_reset(state.group);
      break;
    case AVAHI_CLIENT_FAILURE:
      state.log.event(std::string("the mDNS daemon went away: ") +
                      avahi_strerror(avahi_client_errno(client)));
      break;
    default:
      break;
  }
}

}  // namespace

Advertiser::Advertiser(const Log& log) : log_(log) {}

Advertiser::~Advertiser() { stop(); }

void Advertiser::start(const Announcement& announcement) {
  // A fresh State on each start. Its heap address is what the callbacks receive.
  state_ = std::make_unique<State>(State{log_, announcement});
  state_->poll = avahi_threaded_poll_new();
  if (state_->poll == nullptr) {
    log_.event("mDNS advertising failed: no memory");
    state_.reset();
    return;
  }
  int error = 0;
  state_->client = avahi_client_new(avahi_threaded_poll_get(state_->poll), AvahiClientFlags{},
                                    clientChanged, state_.get(), &error);
  if (state_->client == nullptr) {
    log_.event(std::string("not advertised over mDNS: ") + avahi_strerror(error));
    avahi_threaded_poll_free(state_->poll);
    state_.reset();
    return;
  }
  // From here the callbacks run on the poll's own thread.
  avahi_threaded_poll_start(state_->poll);
}

void Advertiser::stop() {
  if (!state_) return;
  // The poll thread stops before the client is freed, so no callback runs during the teardown
  // below.
  avahi_threaded_poll_stop(state_->poll);
  avahi_client_free(state_->client);  // with its entry group
  avahi_threaded_poll_free(state_->poll);
  state_.reset();
}

}  // namespace orvex::server::discovery
