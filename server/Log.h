// The server's log on standard error: one line per event, written in one
// piece. With tracing on, every command line and reply as well.
#pragma once

#include <string>
#include <string_view>

namespace orvex::server {

class Log {
 public:
  explicit Log(bool trace) : trace_(trace) {}

  void event(std::string_view text) const;
  // A command line or a reply, with bytes that are not printable written as
  // \xHH.
  void trace(unsigned client, std::string_view direction, std::string_view text) const;

 private:
  bool trace_;
};

}  // namespace orvex::server
