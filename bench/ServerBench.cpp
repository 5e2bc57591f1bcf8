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
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "EchoServer.h"
#include "LineClient.h"
#include "ProcessCpu.h"

extern char** environ;

namespace {

constexpr const char* kQuery = "CHAN1:GAIN?\n";
constexpr int kRounds = 5;
constexpr double kRoundSeconds = 1.0;
constexpr int kPipelined = 100;
constexpr int kIdleClients = 8;
constexpr int kIdleSeconds = 10;

std::int64_t nowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void result(const char* name, double value) {
  std::printf("RESULT %s %.6g\n", name, value);
  std::fflush(stdout);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The server program on a free loopback port, over the simulated module as
// it starts: no variable of the adapter library reaches it.
struct Server {
  pid_t pid = -1;
  int port = 0;
};

Server startServer(const char* program) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  const pid_t pid = fork();
  if (pid == 0) {
    // Its log would only clutter the figures.
    const int null = open("/dev/null", O_WRONLY);
    dup2(out[1], STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    close(null);
    close(out[0]);
    close(out[1]);
    for (char** variable = environ; *variable != nullptr;) {
      if (std::strncmp(*variable, "TARVISH_", 8) == 0) {
        const std::string name(*variable, std::strcspn(*variable, "="));
        unsetenv(name.c_str());
      } else {
        ++variable;
      }
    }
    execl(program, program, "--listen", "127.0.0.1:0", "--no-http", static_cast<char*>(nullptr));
    std::perror(program);
    _exit(127);
  }
  close(out[1]);
  // The start-up checks may report before the address.
  const std::string prefix = "Listening on 127.0.0.1:";
  std::string line;
  char c = 0;
  while (line.rfind(prefix, 0) != 0) {
    line.clear();
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    if (c != '\n') break;
    c = 0;
  }
  close(out[0]);
  if (line.rfind(prefix, 0) != 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    throw std::runtime_error("the server printed '" + line + "' instead of its address");
  }
  return {pid, std::atoi(line.c_str() + prefix.size())};
}

int stopServer(const Server& server) {
  kill(server.pid, SIGTERM);
  int status = 0;
  waitpid(server.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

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

void roundTripFigures(const Server& server) {
  EchoServer echo;
  LineClient echoClient(echo.port());
  LineClient serverClient(server.port);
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

bool runClient(char** command, int count, int port) {
  std::vector<char*> arguments(command, command + count);
  const std::string portText = std::to_string(port);
  arguments.push_back(const_cast<char*>(portText.c_str()));
  arguments.push_back(nullptr);
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    execv(arguments[0], arguments.data());
    std::perror(arguments[0]);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void idleFigure(const Server& server) {
  std::vector<std::unique_ptr<LineClient>> clients;
  for (int i = 0; i < kIdleClients; ++i) {
    clients.push_back(std::make_unique<LineClient>(server.port));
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
  const Server server = startServer(argv[1]);
  bool ok = true;
  try {
    roundTripFigures(server);
    if (argc > 2) ok = runClient(argv + 2, argc - 2, server.port) && ok;
    idleFigure(server);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    ok = false;
  }
  const int status = stopServer(server);
  if (status != 0) std::fprintf(stderr, "The server ended with status %d\n", status);
  return ok && status == 0 ? 0 : 1;
}
