// Asio first: it brings the socket headers that must come before windows.h.
#include "StopRequests.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "Net.h"

#include <windows.h>

namespace orvex::server {

namespace {

asio::io_context* stopContext = nullptr;
std::function<void(const char*)>* stopAction = nullptr;
std::atomic<bool> programFinished{false};

// Windows ends the process when the handler of a close, logoff or shutdown
// event returns, so that handler waits (a few seconds at most) for the
// server to close its connections.
constexpr auto kMostCloseWait = std::chrono::seconds(4);

BOOL WINAPI onConsoleEvent(DWORD event) {
  const char* why = nullptr;
  switch (event) {
    case CTRL_C_EVENT:
      why = "Ctrl+C";
      break;
    case CTRL_BREAK_EVENT:
      why = "Ctrl+Break";
      break;
    case CTRL_CLOSE_EVENT:
      why = "closing the console";
      break;
    case CTRL_LOGOFF_EVENT:
      why = "logoff";
      break;
    case CTRL_SHUTDOWN_EVENT:
      why = "shutdown";
      break;
    default:
      return FALSE;
  }
  asio::post(*stopContext, [why] { (*stopAction)(why); });
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  const auto until = std::chrono::steady_clock::now() + kMostCloseWait;
  while (!programFinished && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return TRUE;
}

}  // namespace

struct StopRequests::Impl {
  std::function<void(const char*)> stop;
};

StopRequests::StopRequests(asio::io_context& io, std::function<void(const char*)> stop)
    : impl_(std::make_unique<Impl>(Impl{std::move(stop)})) {
  stopContext = &io;
  stopAction = &impl_->stop;
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

StopRequests::~StopRequests() { SetConsoleCtrlHandler(onConsoleEvent, FALSE); }

void StopRequests::finished() { programFinished = true; }

}  // namespace orvex::server
