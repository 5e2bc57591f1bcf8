// One VXI-11 link: a client of the server like a raw-socket connection, with
// its own slot, error queue and status, the message it is being sent and the
// replies it has not read. A message ends with a write that carries END; its
// replies come back as one message, with END on its last piece.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "Client.h"

namespace orvex::server::vxi11 {

struct Link {
  std::uint32_t id = 0;
  unsigned number = 0;      // the client's number in the log
  unsigned connection = 0;  // the core channel connection that made it
  Client client;
  std::string input;          // the message so far
  bool inputOverrun = false;  // the message grew past the bound; it is dropped at its end
  std::deque<std::string> replies;
  std::size_t replyBytes = 0;  // in all replies not read yet
};

}  // namespace orvex::server::vxi11
