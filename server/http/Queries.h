// The web side as an SCPI client: its command lines go through the executor
// as a socket client's do, with the same checks and errors.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Client.h"

namespace orvex::server::http {

// A query's reply; nothing when the query put an error into the queue (the
// queue is emptied).
std::optional<std::string> ask(Client& client, std::string_view query);

// A numeric reply; nothing on an error or for "no reading" (9.91E+37).
std::optional<double> askNumber(Client& client, std::string_view query);

// A reply field as a number; nothing for "no reading" or anything else.
std::optional<double> readingNumber(std::string_view text);

// A reply's comma-separated fields, blanks around them removed.
std::vector<std::string> replyFields(const std::string& reply);

// The module's identification, from *IDN? and SYSTem:MODule:IDENtity?.
struct Identity {
  std::string maker, model, serial, firmware, description;
};
std::optional<Identity> askIdentity(Client& client);

}  // namespace orvex::server::http
