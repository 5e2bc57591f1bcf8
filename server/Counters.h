// The server's running totals, read by the metrics page: the commands run,
// the errors by their class, the connections accepted, the failed library
// calls. Everything runs on the server's one thread, so plain integers do.
#pragma once

#include <array>
#include <cstdint>

namespace orvex::server {

// The classes of SCPI error codes: -1xx command, -2xx execution, -3xx device
// specific, -4xx query errors.
enum class ErrorClass { Command, Execution, Device, Query };
inline constexpr std::size_t kErrorClassCount = 4;

struct Counters {
  std::uint64_t commands = 0;  // command units run, from every client
  std::array<std::uint64_t, kErrorClassCount> errors{};
  std::uint64_t connections = 0;  // SCPI connections and VXI-11 links accepted
  std::uint64_t adapterFailures = 0;

  void countError(int code);
};

Counters& counters();

// "command", "execution", "device", "query".
const char* errorClassName(ErrorClass errorClass);

}  // namespace orvex::server
