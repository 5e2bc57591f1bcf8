#include "Sampler.h"

#include <chrono>

#include "NumberFormat.h"
#include "Queries.h"

namespace orvex::server::http {

namespace {

// One sample's readings: the name the page knows it by and its query.
struct SampleReading {
  const char* name;
  const char* query;
};
constexpr SampleReading kReadings[] = {
    {"x", "CHANnel1:AMPLitude:MEASured?"}, {"xd", "CHANnel1:AMPLitude?"},
    {"y", "CHANnel2:AMPLitude:MEASured?"}, {"yd", "CHANnel2:AMPLitude?"},
    {"temp", "MEASure:TEMPerature?"},
};

std::string jsonNumber(const std::optional<double>& value) {
  return value ? formatReal(*value) : "null";
}

}  // namespace

Sampler::Sampler(asio::io_context& io, std::uint8_t slot) : timer_(io) { client_.slot = slot; }

unsigned Sampler::watch(Sink sink) {
  const unsigned watcher = nextWatcher_++;
  if (!kept_.empty()) {
    std::string backlog = "data: [";
    for (std::size_t i = 0; i < kept_.size(); ++i) {
      if (i != 0) backlog += ',';
      backlog += kept_[i];
    }
    sink(backlog + "]\n\n");
  }
  sinks_.emplace(watcher, std::move(sink));
  if (!running_) {
    running_ = true;
    next_ = std::chrono::steady_clock::now();
    sample();
  }
  return watcher;
}

void Sampler::unwatch(unsigned watcher) {
  sinks_.erase(watcher);
  if (sinks_.empty()) stop();
}

void Sampler::stop() {
  sinks_.clear();
  running_ = false;
  timer_.cancel();
  // A later watcher starts afresh, not with a gap.
  kept_.clear();
}

void Sampler::schedule() {
  // A fixed rate: the next sample is due a period after the last one was
  // due, not after it ended; a late sample does not make up for lost ones.
  next_ += kPeriod;
  const auto now = std::chrono::steady_clock::now();
  if (next_ < now) next_ = now;
  timer_.expires_at(next_);
  timer_.async_wait([this](const error_code& ec) {
    if (!ec && running_) sample();
  });
}

void Sampler::sample() {
  const auto unixMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  std::string json = "{\"t\":" + std::to_string(unixMs);
  for (const SampleReading& reading : kReadings) {
    json +=
        ",\"" + std::string(reading.name) + "\":" + jsonNumber(askNumber(client_, reading.query));
  }
  // Both supplies come in one reply.
  std::optional<double> five;
  std::optional<double> three;
  if (const auto supplies = ask(client_, "MEASure:SUPPly?")) {
    const auto fields = replyFields(*supplies);
    if (fields.size() == 2) {
      five = readingNumber(fields[0]);
      three = readingNumber(fields[1]);
    }
  }
  json += ",\"v5\":" + jsonNumber(five) + ",\"v3\":" + jsonNumber(three) + "}";
  kept_.push_back(json);
  if (kept_.size() > kKept) kept_.pop_front();
  const std::string event = "data: [" + json + "]\n\n";
  // A sink may unwatch (a closed page) while the sample goes out.
  const auto sinks = sinks_;
  for (const auto& [watcher, sink] : sinks) sink(event);
  if (running_) schedule();
}

}  // namespace orvex::server::http
