// The simulated module's protocol engine. It sees the transfers that reach
// its slot and checks each one's shape as the module does: a query is a
// known bare code sent with final 0, its answer read with exactly the
// answer's length (a text by a string receive); a setting is one final send
// of the code and exactly its data bytes. Anything else is refused with a
// status and a text; a refused transfer changes nothing. Which query a
// receive answers is the adapter's business (HeldQuery.h): it names it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "AmplitudeLoop.h"
#include "ModuleModel.h"
#include "Noise.h"
#include "Outcome.h"

namespace tarvish::sim {

class PowerOnClock;

class Module {
 public:
  Module(const PowerOnClock& clock, Replies fixedReplies, std::uint32_t seed);

  Outcome send(std::span<const std::uint8_t> data, bool final);
  // The answer to the query of code.
  Outcome receive(std::uint8_t code, std::span<std::uint8_t> buffer);
  Outcome receiveString(std::uint8_t code, std::span<char> buffer);

  const Settings& settings() const { return settings_; }
  // Takes over stored settings; codes that are not settings, or bytes of the
  // wrong length, are skipped.
  void restore(const Settings& stored);
  // Called after every setting the module accepted.
  void onSettingsChanged(std::function<void(const Settings&)> listener) {
    listener_ = std::move(listener);
  }

 private:
  std::vector<std::uint8_t> answer(const Addressed& at);
  void store(const Addressed& at, std::span<const std::uint8_t> data);
  void advanceLoops();
  std::uint16_t measuredAmplitude(int channel);

  const PowerOnClock& clock_;
  Replies fixedReplies_;
  Noise noise_;
  Settings settings_;
  std::array<AmplitudeLoop, 2> loops_{};
  std::function<void(const Settings&)> listener_;
};

}  // namespace tarvish::sim
