// Measures Orvex-Server as a separate process over the simulated module, on
// loopback, side by side with a bare TCP echo server in this program:
//   round trip  one "CHAN1:GAIN?" per round trip from a C++ client, against
//               the same line sent through the echo server (the floor of a
//               round trip on this machine), in alternating rounds;
//   pipelined   100 "CHAN1:GAIN?" queries on one line, answered by one line;
//   client      optional: a command run with the server's port as its last
//               argument (the pyvisa client), which prints its own figures;
//   idle        the server's CPU time while 8 clients stay connected, idle,
//               for 10 s.
// Usage: orvex_server_bench SERVER [COMMAND ARG...]
// Prints one "RESULT name value" line per figure; the exit status is 0 when
// every reply was the one expected and the server ended with status 0.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchServer.h"
#include "EchoServer.h"
#include "LineClient.h"
#include "ProcessCpu.h"

namespace {

constexpr const char* kQuery = "CHAN1:GAIN?\n";
constexpr int kRounds = 5;
constexpr double kRoundSeconds = 1.0;
constexpr int kPipelined = 100;
constexpr int kIdleClients = 8;
constexpr int kIdleSeconds = 10;

// Round trips per second of one line and its reply over a span.
double roundTrips(LineClient& client, const std::string& line, const std::string& expected,
                  double seconds) {
  const std::int64_t start = nowNs();
  const std::int64_t end = start + static_cast<std::int64_t>(seconds * 1e9);
  std::int64_t count = 0;
  std::int64_t now = start;
  while (now < end) {
    client.send(line);
    if (client.readLine() != expected) throw std::runtime_error("unexpected reply to " + line);
    ++count;
    now = nowNs();
  }
  return static_cast<double>(count) * 1e9 / static_cast<double>(now - start);
}

void roundTripFigures(const BenchServer& server) {
  EchoServer echo;
  LineClient echoClient(echo.port());
  LineClient serverClient(server.port());
  serverClient.send(kQuery);
  const std::string reply = serverClient.readLine();
  std::printf("Reply to %.*s: %s\n", static_cast<int>(std::strlen(kQuery) - 1), kQuery,
              reply.c_str());
  const std::string echoed(kQuery, std::strlen(kQuery) - 1);
  std::vector<double> echoRates;
  std::vector<double> serverRates;
  std::int64_t serverCpuNs = 0;
  double serverQueries = 0;
  for (int round = 0; round < kRounds; ++round) {
    echoRates.push_back(roundTrips(echoClient, kQuery, echoed, kRoundSeconds));
    const std::int64_t cpu0 = cpuNs(server.pid);
    serverRates.push_back(roundTrips(serverClient, kQuery, reply, kRoundSeconds));
    serverCpuNs += cpuNs(server.pid) - cpu0;
    serverQueries += serverRates.back() * kRoundSeconds;
  }
  result("echo_round_trips_per_s", median(echoRates));
  result("server_round_trips_per_s", median(serverRates));
  // The server's own CPU time per query, over the simulated module.
  result("server_cpu_us_per_query", static_cast<double>(serverCpuNs) / 1e3 / serverQueries);

  std::string line;
  std::string expected;
  for (int i = 0; i < kPipelined; ++i) {
    line += i == 0 ? "CHAN1:GAIN?" : ";:CHAN1:GAIN?";
    expected += i == 0 ? reply : ";" + reply;
  }
  line += '\n';
  std::vector<double> lineRates;
  for (int round = 0; round < kRounds; ++round) {
    lineRates.push_back(roundTrips(serverClient, line, expected, kRoundSeconds));
  }
  result("pipelined_lines_per_s", median(lineRates));
  result("pipelined_queries_per_s", median(lineRates) * kPipelined);
}

void idleFigure(const BenchServer& server) {
  std::vector<std::unique_ptr<LineClient>> clients;
  for (int i = 0; i < kIdleClients; ++i) {
    clients.push_back(std::make_unique<LineClient>(server.port()));
    clients.back()->send("*OPC?\n");
    if (clients.back()->readLine() != "1") throw std::runtime_error("an idle client was refused");
  }
  sleep(1);
  const std::int64_t cpu0 = cpuNs(server.pid);
  const std::int64_t wall0 = nowNs();
  sleep(kIdleSeconds);
  const std::int64_t cpu1 = cpuNs(server.pid);
  const std::int64_t wall1 = nowNs();
  std::printf("Idle with %d clients: %.3f ms CPU in %.2f s\n", kIdleClients,
              static_cast<double>(cpu1 - cpu0) / 1e6, static_cast<double>(wall1 - wall0) / 1e9);
  result("idle_clients_cpu_percent",
         100.0 * static_cast<double>(cpu1 - cpu0) / static_cast<double>(wall1 - wall0));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "Usage: %s SERVER [COMMAND ARG...]\n", argv[0]);
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  const BenchServer server = startServer(
      argv[1], {"--listen", "127.0.0.1:0", "--no-vxi11", "--no-http"}, {"Listening on 127.0.0.1:"});
  bool ok = true;
  try {
    roundTripFigures(server);
    if (argc > 2) ok = runClient(argv + 2, argc - 2, server.port()) && ok;
    idleFigure(server);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    ok = false;
  }
  const int status = stopServer(server);
  if (status != 0) std::fprintf(stderr, "The server ended with status %d\n", status);
  return ok && status == 0 ? 0 : 1;
}
