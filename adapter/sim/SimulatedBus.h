// The simulated ZPB bus: slots 0..255, at most one of them holding the
// simulated module. A transfer to any other slot finds no acknowledge, as on
// a real bus; the module sees the rest.
#pragma once

#include <cstdint>

#include "Backend.h"
#include "Module.h"

namespace tarvish::sim {

// The failure of a transfer to a slot where nothing answers.
Outcome noAcknowledge(std::uint8_t slot);

class SimulatedBus final : public Backend {
 public:
  // module may be null: an empty bus.
  SimulatedBus(Module* module, std::uint8_t moduleSlot)
      : module_(module), moduleSlot_(moduleSlot) {}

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
  // The module when it sits in slot, else null.
  Module* at(std::uint8_t slot) const { return slot == moduleSlot_ ? module_ : nullptr; }

  Module* module_;
  std::uint8_t moduleSlot_;
};

}  // namespace tarvish::sim
