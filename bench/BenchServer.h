// What the server benchmarks share: Orvex-Server started as a separate
// process over the simulated module, a client command run beside it, and
// the figures printed as "RESULT name value" lines.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

std::int64_t nowNs();
void result(const char* name, double value);
double median(std::vector<double> values);

struct BenchServer {
  pid_t pid = -1;
  std::vector<int> ports;  // one for each line prefix asked for
  int port() const { return ports.front(); }
};

// Starts the server with these arguments and, of the adapter's variables,
// only the given "NAME=value" ones; its log goes nowhere. Reads its
// standard output until a line has begun with every prefix, and takes the
// port that follows each. Throws std::runtime_error when it prints no such
// line.
BenchServer startServer(const char* program, const std::vector<std::string>& arguments,
                        const std::vector<std::string>& prefixes,
                        const std::vector<std::string>& environment = {});
// SIGTERM, then its exit status (128 + the signal when a signal ended it).
int stopServer(const BenchServer& server);

// Runs a command with the port as its last argument; true when it ended
// with status 0.
bool runClient(char** command, int count, int port);
