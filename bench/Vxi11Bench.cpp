// Measures Orvex-Server's VXI-11 beside its raw socket, over the simulated
// module on loopback:
//   round trip  one "CHAN1:GAIN?" per round trip from C++ clients, over the
//               raw socket and over VXI-11 (a device_write and a device_read
//               per query), in alternating rounds;
//   client      optional: a command run with the raw port as its last
//               argument (pyvisa's SOCKET and INSTR), printing its figures;
//   crate       a three-module crate: one VXI-11 client on slot 3 alone, then
//               two at full speed on slots 3 and 7: the total queries per
//               second and the slot selections the adapter trace counts.
// Usage: orvex_vxi11_bench SERVER [COMMAND ARG...]; VXI-11 clients ask port
// 111, so run it where the server can take that port (bench/run.sh runs it
// in a network namespace of its own as root).
// Prints one "RESULT name value" line per figure; the exit status is 0 when
// every reply was the one expected and the servers ended with status 0.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BenchServer.h"
#include "LineClient.h"
#include "Vxi11Client.h"

namespace {

constexpr const char* kQuery = "CHAN1:GAIN?";
constexpr int kRounds = 5;
constexpr double kRoundSeconds = 1.0;
constexpr double kCrateSeconds = 2.0;

// The server with VXI-11 on free loopback ports: raw port, core port.
BenchServer startVxi11Server(const char* program, const std::vector<std::string>& environment) {
  return startServer(program, {"--listen", "127.0.0.1:0", "--no-advertise", "--no-http"},
                     {"Listening on 127.0.0.1:", "VXI-11 core channel on 127.0.0.1:"}, environment);
}

// Queries per second over a span, each reply checked.
template <class Query>
double rate(Query query, const std::string& expected, double seconds) {
  const std::int64_t start = nowNs();
  const std::int64_t end = start + static_cast<std::int64_t>(seconds * 1e9);
  std::int64_t count = 0;
  std::int64_t now = start;
  while (now < end) {
    if (query() != expected) throw std::runtime_error("an unexpected reply");
    ++count;
    now = nowNs();
  }
  return static_cast<double>(count) * 1e9 / static_cast<double>(now - start);
}

void roundTripFigures(const BenchServer& server) {
  LineClient raw(server.ports[0]);
  Vxi11Client vxi11(server.ports[1], "inst0");
  const std::string expected = vxi11.query(kQuery);
  const std::string line = std::string(kQuery) + "\n";
  std::vector<double> rawRates;
  std::vector<double> vxi11Rates;
  for (int round = 0; round < kRounds; ++round) {
    rawRates.push_back(rate(
        [&] {
          raw.send(line);
          return raw.readLine();
        },
        expected, kRoundSeconds));
    vxi11Rates.push_back(rate([&] { return vxi11.query(kQuery); }, expected, kRoundSeconds));
  }
  result("raw_round_trips_per_s", median(rawRates));
  result("vxi11_round_trips_per_s", median(vxi11Rates));
  result("vxi11_to_raw", median(vxi11Rates) / median(rawRates));
}

std::size_t slotSelections(const std::string& trace) {
  std::ifstream in(trace);
  std::size_t count = 0;
  for (std::string line; std::getline(in, line);) count += line.rfind("Tarvish_SetSlot", 0) == 0;
  return count;
}

void crateFigures(const char* program) {
  char folder[] = "/tmp/orvex-vxi11-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("mkdtemp");
  const std::string trace = std::string(folder) + "/bus.trace";
  const BenchServer server =
      startVxi11Server(program, {"TARVISH_MODULE_SLOT=0,3,7", "TARVISH_TRACE=" + trace});
  double alone = 0;
  double together = 0;
  std::size_t selections = 0;
  {
    Vxi11Client three(server.ports[1], "slot3");
    Vxi11Client seven(server.ports[1], "slot7");
    three.query("CHAN1:GAIN 3;*OPC?");
    seven.query("CHAN1:GAIN 7;*OPC?");
    alone = rate([&] { return three.query(kQuery); }, "3.0", kCrateSeconds);
    const std::size_t before = slotSelections(trace);
    std::atomic<std::int64_t> sevenQueries{0};
    std::atomic<bool> running{true};
    std::atomic<bool> wrong{false};
    std::thread other([&] {
      try {
        while (running && seven.query(kQuery) == "7.0") ++sevenQueries;
      } catch (const std::exception&) {
      }
      wrong = running.load();  // it stopped before it was told to
    });
    double threeRate = 0;
    try {
      threeRate = rate([&] { return three.query(kQuery); }, "3.0", kCrateSeconds);
    } catch (...) {
      running = false;
      other.join();
      throw;
    }
    running = false;
    other.join();
    if (wrong) throw std::runtime_error("the client on slot 7 got a wrong reply");
    together = threeRate + static_cast<double>(sevenQueries) / kCrateSeconds;
    selections = slotSelections(trace) - before;
  }
  const int status = stopServer(server);
  std::remove(trace.c_str());
  rmdir(folder);
  if (status != 0) throw std::runtime_error("the crate's server ended with an error");
  result("crate_one_client_per_s", alone);
  result("crate_two_clients_per_s", together);
  result("crate_two_to_one", together / alone);
  result("crate_slot_selections", static_cast<double>(selections));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "Usage: %s SERVER [COMMAND ARG...]\n", argv[0]);
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  bool ok = true;
  try {
    const BenchServer server = startVxi11Server(argv[1], {});
    try {
      roundTripFigures(server);
      if (argc > 2) ok = runClient(argv + 2, argc - 2, server.ports[0]) && ok;
    } catch (...) {
      stopServer(server);
      throw;
    }
    if (stopServer(server) != 0) throw std::runtime_error("the server ended with an error");
    crateFigures(argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    ok = false;
  }
  return ok ? 0 : 1;
}
