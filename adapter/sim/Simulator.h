// One simulated adapter with everything behind it, put together from the
// environment variables: the modules of the crate (each with the fixed replies, its own
// settings, amplitude loops and noise, and its kept settings), the bus with
// each module in its slot, and the adapter front with the front's environment variables and
// trace.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Adapter.h"
#include "FrontEnvironment.h"
#include "Module.h"
#include "ModuleEnvironment.h"
#include "SimulatedBus.h"

namespace tarvish::sim {

class PowerOnClock;

// Seed of the measurement noise: every run measures the same sequence.
inline constexpr std::uint32_t kNoiseSeed = 0x4F52;

class Simulator {
 public:
  // report receives each problem met on the way, naming its variable.
  Simulator(const ModuleEnvironment& variables, const PowerOnClock& clock, const Report& report,
            const FrontEnvironment& front = {}, Trace trace = {});

  Adapter& adapter() { return adapter_; }
  // The module in slot, or null when the slot is empty.
  Module* module(std::uint8_t slot);
  // The crate's first module (the only one unless TARVISH_MODULE_SLOT names
  // several), or null for an empty bus.
  Module* firstModule() { return modules_.empty() ? nullptr : modules_.front().get(); }

 private:
  // In the order the environment variables name their slots.
  std::vector<std::unique_ptr<Module>> modules_;
  std::map<std::uint8_t, Module*> bySlot_;
  SimulatedBus bus_;
  Adapter adapter_;
};

}  // namespace tarvish::sim
