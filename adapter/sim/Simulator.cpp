/*
 * Builds one simulated adapter: a module for each slot the environment names, a slot-to-module
 * map, the bus over that map and the adapter over the bus. Construction follows the members'
 * declaration order, so the map is filled from modules_ before the bus and adapter see it. Kept
 * settings are restored last, and each module then gets a callback that rewrites the whole state
 * file whenever any module's settings change.
 */
#include "Simulator.h"

#include "StateFile.h"

namespace tarvish::sim {

namespace {

using Crate = std::map<std::uint8_t, Module*>;

// Each module's kept settings: its slot's section, or a single module's file
// for the crate's first module.
void restore(const Crate& crate, const Module* first, const KeptSettings& kept) {
  for (const auto& [slot, module] : crate) {
    // A slot's own section wins. The sectionless part is used only for the first module when it
    // has no section, so a file from a single-module run restores into whichever slot that module
    // now sits in.
    if (const auto section = kept.bySlot.find(slot); section != kept.bySlot.end()) {
      module->restore(section->second);
    } else if (module == first) {
      module->restore(kept.single);
    }
  }
}

// Restores the kept settings and keeps every later setting of every module in
// the file.
void keepSettings(const Crate& crate, const Module* first, const std::string& path,
                  const Report& report) {
  // With no path or no modules, nothing is restored and no save callback is installed.
  if (path.empty() || crate.empty()) return;
  std::string problem;
  if (std::optional<KeptSettings> stored = loadState(path, problem)) restore(crate, first, *stored);
  if (!problem.empty()) report("TARVISH_STATE: " + problem + "; starting from power-on settings");
  // Every module holds a copy of the same lambda, so the shared flag makes a failing save get
  // reported once in all, not once per module.
  auto reported = std::make_shared<bool>(false);
  // The changed settings are ignored: each save snapshots every module and rewrites the whole
  // file.
  const auto save = [crate, path, report, reported](const Settings&) {
    std::map<std::uint8_t, Settings> all;
    for (const auto& [slot, module] : crate) all.emplace(slot, module->settings());
    const std::string failed = saveState(path, all);
    if (!failed.empty() && !*reported) {
      *reported = true;
      report("TARVISH_STATE: " + failed + "; settings are not kept");
    }
  };
  for (const auto& [slot, module] : crate) module->onSettingsChanged(save);
}

std::vector<std::unique_ptr<Module>> makeModules(const ModuleEnvironment& variables,
                                                 const PowerOnClock& clock,
                                                 std::uint8_t selectedSlot) {
  std::vector<std::unique_ptr<Module>> modules;
  // placed() calls variables.modules again and indexes that list by module position, so both calls
  // must give the same slots in the same order.
  const std::vector<std::uint8_t> slots = variables.modules(selectedSlot);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // Each module its own noise, the first one the noise a single module has.
    modules.push_back(std::make_unique<Module>(clock, variables.replies,
                                               kNoiseSeed + static_cast<std::uint32_t>(i)));
  }
  return modules;
}

Crate placed(const std::vector<std::unique_ptr<Module>>& modules,
             const std::vector<std::uint8_t>& slots) {
  Crate crate;
  // emplace keeps the first module for a repeated slot; a later one with the same slot stays out
  // of the map.
  for (std::size_t i = 0; i < modules.size(); ++i) crate.emplace(slots[i], modules[i].get());
  return crate;
}

}  // namespace

Simulator::Simulator(const ModuleEnvironment& variables, const PowerOnClock& clock,
                     const Report& report, const FrontEnvironment& front, Trace trace)
    : modules_(makeModules(variables, clock, front.slot)),
      bySlot_(placed(modules_, variables.modules(front.slot))),
      bus_(bySlot_),
      adapter_(bus_, front, std::move(trace)) {
  keepSettings(bySlot_, firstModule(), variables.statePath, report);
}

Module* Simulator::module(std::uint8_t slot) {
  // The bus and this lookup share bySlot_, so a slot missing here is empty on the bus as well.
  const auto found = bySlot_.find(slot);
  return found != bySlot_.end() ? found->second : nullptr;
}

}  // namespace tarvish::sim
