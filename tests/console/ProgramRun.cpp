/*
 * Runs the test program as a child process on three pipes. spawnOnPipes starts it and returns the
 * ends kept here. runProgram then feeds the scripted input and reads both outputs in one poll loop
 * until they end or the deadline passes, and collects the exit status. ProgramSession keeps the
 * same pipes open so a test can type, read and wait step by step. The session's destructor kills
 * and reaps a program that is still running.
 */
#include "ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "InheritedEnvironment.h"

namespace orvex::test {

namespace {

// The pointers point into strings, so strings must outlive them and must not be resized meanwhile;
// the trailing null ends the array as exec expects.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (auto& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// The program of the options, started with its standard input, output and
// error on pipes, and SIGPIPE at its default in the program. Sets the three
// pipe ends that stay here: the program's input, output and error.
pid_t spawnOnPipes(const RunOptions& options, int& input, int& output, int& error) {
  // A program that ends before reading all its input must not end the test.
  signal(SIGPIPE, SIG_IGN);
  // Each pair holds the read end, then the write end; O_CLOEXEC keeps every end out of the
  // program, which gets only the copies dup2 places on 0, 1 and 2.
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);

  std::vector<std::string> args{options.argv0};
  args.insert(args.end(), options.args.begin(), options.args.end());
  std::vector<std::string> env = inheritedEnvironment(options.env);
  auto argv = pointers(args);
  auto envp = pointers(env);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  // An ignored signal stays ignored across exec, so SIGPIPE must be reset to its default for the
  // program itself.
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, testProgram().c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The program holds its own copies now; closing these lets reads here see end of file when the
  // program closes its output.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (spawned != 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    throw std::runtime_error("posix_spawn");
  }
  input = in[1];
  output = out[0];
  error = err[0];
  return pid;
}

}  // namespace

RunResult runProgram(const RunOptions& options) {
  int input = -1, output = -1, error = -1;
  const pid_t pid = spawnOnPipes(options, input, output, error);

  RunResult result;
  std::size_t written = 0;
  int inFd = input;
  // With no input to send, standard input is closed at once so the program sees end of input
  // immediately.
  if (options.input.empty() && options.closeInput) {
    close(inFd);
    inFd = -1;
  }
  fcntl(input, F_SETFL, O_NONBLOCK);
  bool outOpen = true, errOpen = true;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs);
  while (outOpen || errOpen) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    // A negative descriptor makes poll skip that entry; input is polled only while bytes remain to
    // be written.
    pollfd fds[3] = {{outOpen ? output : -1, POLLIN, 0},
                     {errOpen ? error : -1, POLLIN, 0},
                     {inFd >= 0 && written < options.input.size() ? inFd : -1, POLLOUT, 0}};
    // A failed poll, such as one cut short by a signal, just tries again with the time left.
    if (poll(fds, 3, static_cast<int>(left)) < 0) continue;
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents == 0) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      // Zero bytes means end of file, and an error also ends that stream.
      if (n > 0) {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      } else {
        (i == 0 ? outOpen : errOpen) = false;
      }
    }
    if (fds[2].revents != 0) {
      const ssize_t n = write(inFd, options.input.data() + written, options.input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      // A failing write, such as EPIPE from a program that stopped reading, counts all input as
      // written so it is not polled again.
      if (n < 0 && errno != EAGAIN) written = options.input.size();
      if (written == options.input.size() && options.closeInput) {
        close(inFd);
        inFd = -1;
      }
    }
  }
  // Input kept open with closeInput false is closed only here, after both outputs have ended.
  if (inFd >= 0) close(inFd);
  close(output);
  close(error);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  // A program killed at the deadline did not exit normally, so its status is -1.
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return result;
}

// Index 0 of fds, open and texts is standard output and index 1 is standard error; input becomes
// -1 once closed and pid -1 once reaped.
struct ProgramSession::Process {
  pid_t pid = -1;
  int input = -1;
  int fds[2] = {-1, -1};
  bool open[2] = {true, true};
  std::string texts[2];  // standard output, standard error
};

ProgramSession::ProgramSession(const RunOptions& options) : process_(new Process) {
  process_->pid = spawnOnPipes(options, process_->input, process_->fds[0], process_->fds[1]);
}

// A program already reaped by wait has pid -1 and is not killed again.
ProgramSession::~ProgramSession() {
  if (process_->input >= 0) close(process_->input);
  if (process_->pid > 0) {
    kill(process_->pid, SIGKILL);
    waitpid(process_->pid, nullptr, 0);
  }
  for (int fd : process_->fds) close(fd);
  delete process_;
}

// One write call only: a short write returns false even though part of the bytes went in.
bool ProgramSession::type(const std::string& bytes) {
  return process_->input >= 0 &&
         write(process_->input, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

void ProgramSession::closeInput() {
  if (process_->input >= 0) close(process_->input);
  process_->input = -1;
}

bool ProgramSession::readSome(int timeoutMs) {
  Process& p = *process_;
  pollfd fds[2] = {{p.open[0] ? p.fds[0] : -1, POLLIN, 0}, {p.open[1] ? p.fds[1] : -1, POLLIN, 0}};
  // With both outputs ended there is nothing to wait for, so it returns at once without using the
  // timeout.
  if (!p.open[0] && !p.open[1]) return false;
  // Zero means a timeout and a negative value a failed poll; both count as no new output.
  if (poll(fds, 2, timeoutMs) <= 0) return false;
  for (int i = 0; i < 2; ++i) {
    if (fds[i].revents == 0) continue;
    char buffer[4096];
    const ssize_t n = read(p.fds[i], buffer, sizeof buffer);
    if (n > 0) {
      p.texts[i].append(buffer, static_cast<std::size_t>(n));
    } else {
      p.open[i] = false;
    }
  }
  return true;
}

int ProgramSession::wait() {
  if (process_->pid <= 0) return -1;
  int status = 0;
  waitpid(process_->pid, &status, 0);
  // Resetting pid makes later calls return -1 and keeps the destructor from killing a reaped
  // process.
  process_->pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ProgramSession::out() const { return process_->texts[0]; }
std::string ProgramSession::err() const { return process_->texts[1]; }

}  // namespace orvex::test
