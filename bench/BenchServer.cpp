/*
 * Shared helpers for server benchmarks. startServer forks the server with its standard output
 * piped back and its standard error discarded, strips inherited TARVISH_ variables and adds the
 * given ones, then reads the port announced after each requested prefix. A run goes startServer,
 * then runClient with a port, then stopServer.
 */
#include "BenchServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

std::int64_t nowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  // Monotonic nanoseconds: 2 s and 5 ns give 2000000005.
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void result(const char* name, double value) {
  std::printf("RESULT %s %.6g\n", name, value);
  std::fflush(stdout);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // Needs at least one value; an even count takes the upper middle, so {1,2,3,4} gives 3.
  return values[values.size() / 2];
}

BenchServer startServer(const char* program, const std::vector<std::string>& arguments,
                        const std::vector<std::string>& prefixes,
                        const std::vector<std::string>& environment) {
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
    // The position advances only past kept entries, because unsetting a variable moves the next
    // entry into the current position.
    for (char** variable = environ; *variable != nullptr;) {
      if (std::strncmp(*variable, "TARVISH_", 8) == 0) {
        const std::string name(*variable, std::strcspn(*variable, "="));
        unsetenv(name.c_str());
      } else {
        ++variable;
      }
    }
    // putenv uses these strings rather than copies; they stay alive until execv replaces the
    // process.
    for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program, argv.data());
    std::perror(program);
    _exit(127);
  }
  // Closing the parent's write end lets read report end of output once the child exits.
  close(out[1]);
  // The start-up checks may report before the addresses.
  BenchServer server{pid, std::vector<int>(prefixes.size(), 0)};
  std::string line;
  char c = 0;
  while (std::count(server.ports.begin(), server.ports.end(), 0) > 0) {
    line.clear();
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    // A line that ended without a newline means output ended or failed, so waiting stops.
    if (c != '\n') break;
    c = 0;
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
      // A prefix takes only its first matching line: prefix "PORT " with line "PORT 5000" gives
      // 5000. Non-numeric text gives 0, so that prefix keeps waiting.
      if (server.ports[i] == 0 && line.rfind(prefixes[i], 0) == 0) {
        server.ports[i] = std::atoi(line.c_str() + prefixes[i].size());
      }
    }
  }
  close(out[0]);
  if (std::count(server.ports.begin(), server.ports.end(), 0) > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    throw std::runtime_error("the server printed '" + line + "' instead of its addresses");
  }
  return server;
}

int stopServer(const BenchServer& server) {
  kill(server.pid, SIGTERM);
  int status = 0;
  waitpid(server.pid, &status, 0);
  // A child ended by SIGTERM (15) gives 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool runClient(char** command, int count, int port) {
  std::vector<char*> arguments(command, command + count);
  const std::string portText = std::to_string(port);
  arguments.push_back(const_cast<char*>(portText.c_str()));
  arguments.push_back(nullptr);
  // Flushing keeps earlier RESULT lines ahead of anything the client writes to the same output.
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
