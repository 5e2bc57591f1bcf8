// A crate: several simulated modules, each in its slot with its own settings.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SimRig.h"
#include "Simulator.h"

namespace tarvish::sim::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One simulator holds modules in slots 0, 3 and 7. Each module's amplification for channel X is
// first set with its own slot number as the first byte, then read back in a different slot order,
// so a reply from the wrong module or from shared settings would show. In slots with no module,
// check reports absent and the query fails.
TEST(Crate, EachModuleAnswersInItsSlotWithItsOwnSettings) {
  ManualClock clock;
  ModuleEnvironment variables;
  variables.moduleSlots = {0, 3, 7};
  // Any message the simulator reports through this callback fails the test.
  Simulator crate(variables, clock, [](const std::string& p) { FAIL() << p; });
  Adapter& adapter = crate.adapter();
  ASSERT_EQ(adapter.open(), 0);
  const auto select = [&](std::uint8_t slot) { ASSERT_EQ(adapter.setSlot(slot, 1, 0), 0); };
  const auto gain = [&](Bytes& reply) {
    const std::uint8_t code = 0x15;  // channel X's amplification
    reply.assign(2, 0);
    const std::int32_t sent = adapter.send(1, &code, 1, 0);
    // The receive runs only after a successful send, and the lambda returns the first nonzero
    // status.
    return sent != 0 ? sent : adapter.receive(1, reply.data(), 2, 1);
  };

  for (const std::uint8_t slot : {0, 3, 7}) {
    select(slot);
    const Bytes set = {0x15, slot, 0x00};
    ASSERT_EQ(adapter.send(1, set.data(), 3, 1), 0);
  }
  for (const std::uint8_t slot : {7, 0, 3}) {
    select(slot);
    Bytes reply;
    ASSERT_EQ(gain(reply), 0);
    EXPECT_EQ(reply, (Bytes{slot, 0x00})) << "slot " << int{slot};
  }
  for (const std::uint8_t empty : {1, 2, 4, 255}) {
    select(empty);
    std::uint8_t present = 1;
    EXPECT_EQ(adapter.check(1, &present), 0);
    EXPECT_EQ(present, 0) << "slot " << int{empty};
    Bytes reply;
    EXPECT_NE(gain(reply), 0) << "slot " << int{empty};
  }
}

}  // namespace
}  // namespace tarvish::sim::test
