// One command as the executor hands it to its action: the channel of its
// header suffix, its converted parameter, the client it came from, and what
// the action leaves behind (the reply of a query, the failed library call).
#pragma once

#include <cstdint>
#include <string>

#include "Client.h"

namespace orvex::server {

struct Request {
  Request(Client& from, std::uint8_t channelIndex) : client(from), channel(channelIndex) {}

  Client& client;
  std::uint8_t channel = 0;  // 0 for channel X (suffix 1), 1 for Y (suffix 2)
  double number = 0;         // a numeric parameter, in the command's unit
  int choice = 0;            // the value of a character parameter
  std::string reply;
  // The library function that failed; the command ends with it.
  const char* failedCall = nullptr;
  // A query whose reply stands even when a call failed (*TST?).
  bool replyDespiteFailure = false;

  // Takes a library call's status: true on success, else remembers the
  // call's name.
  bool ok(const char* call, std::int32_t status) {
    if (status != 0 && failedCall == nullptr) failedCall = call;
    return status == 0;
  }
};

}  // namespace orvex::server
