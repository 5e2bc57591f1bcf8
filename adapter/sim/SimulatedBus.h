// The simulated ZPB bus: slots 0..255, some of them holding a simulated
// module (a crate). A transfer to an empty slot finds no acknowledge, as on a
// real bus; each module sees the transfers to its own slot.
#pragma once

#include <cstdint>
#include <map>

#include "Backend.h"
#include "Module.h"

namespace tarvish::sim {

// The failure of a transfer to a slot where nothing answers.
Outcome noAcknowledge(std::uint8_t slot);

class SimulatedBus final : public Backend {
 public:
  // The module in each slot that holds one; none: an empty bus.
  explicit SimulatedBus(std::map<std::uint8_t, Module*> modules) : modules_(std::move(modules)) {}

  Outcome open() override { return success(); }
  Outcome flush() override { return success(); }

  Outcome present(std::uint8_t slot, bool& answers) override {
    answers = at(slot) != nullptr;
    return success();
  }

  Outcome send(std::uint8_t slot, std::span<const std::uint8_t> data, bool final) override {
    Module* module = at(slot);
    return module ? module->send(data, final) : noAcknowledge(slot);
  }

  // The module saw the request's bare code at the query's send; the receive
  // reads the answer to it.
  Outcome receive(std::uint8_t slot, std::span<const std::uint8_t> request,
                  std::span<std::uint8_t> buffer) override {
    Module* module = at(slot);
    return module ? module->receive(request.front(), buffer) : noAcknowledge(slot);
  }

  Outcome receiveString(std::uint8_t slot, std::span<const std::uint8_t> request,
                        std::span<char> buffer) override {
    Module* module = at(slot);
    return module ? module->receiveString(request.front(), buffer) : noAcknowledge(slot);
  }

 private:
  // The module in slot, or null.
  Module* at(std::uint8_t slot) const {
    const auto found = modules_.find(slot);
    return found != modules_.end() ? found->second : nullptr;
  }

  std::map<std::uint8_t, Module*> modules_;
};

}  // namespace tarvish::sim
