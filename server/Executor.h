// Runs the command lines of one client: every command of a line in order,
// each to its end before the next, with its errors in the client's queue.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Client.h"

namespace orvex::server {

// The replies of the line's queries joined by ';', or nothing when no query
// of the line gave one. The line comes without its terminator.
std::optional<std::string> executeLine(Client& client, std::string_view line);

}  // namespace orvex::server
