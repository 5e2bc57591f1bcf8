// The adapter front: slots, injected failures and the call trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Hex.h"
#include "Outcome.h"
#include "SimRig.h"

namespace tarvish::sim::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The module sits in slot 7, and the selected slot starts at 0. Over all 256 slots, check reports
// the module present only when slot 7 is selected. A query in slot 5 fails with kNoAcknowledge,
// and both error texts record it. Selecting slot 7 makes the same query succeed.
TEST(Slots, TheModuleAnswersOnlyInItsSlot) {
  ModuleEnvironment variables;
  variables.moduleSlots = {7};
  Rig rig(variables);
  ASSERT_EQ(rig.adapter.open(), 0);
  std::uint8_t slot = 99;
  // getSlot overwrites the initial 99 with 0, which shows that the selection starts at slot 0.
  ASSERT_EQ(rig.adapter.getSlot(&slot, 1, 0), 0);
  EXPECT_EQ(slot, 0);
  for (int s = 0; s < 256; ++s) {
    ASSERT_EQ(rig.adapter.setSlot(static_cast<std::uint8_t>(s), 1, 0), 0);
    std::uint8_t present = 9;
    ASSERT_EQ(rig.adapter.check(1, &present), 0);
    EXPECT_EQ(present, s == 7 ? 1 : 0) << s;
  }
  ASSERT_EQ(rig.adapter.setSlot(5, 1, 0), 0);
  Bytes reply;
  EXPECT_EQ(rig.query(0x00, reply, 2), kNoAcknowledge);
  EXPECT_STREQ(rig.adapter.errorMessage(), "No acknowledge from slot 5");
  EXPECT_STREQ(rig.adapter.ioErrorMessage(), "I2C address not acknowledged");
  ASSERT_EQ(rig.adapter.setSlot(7, 1, 0), 0);
  ASSERT_EQ(rig.query(0x00, reply, 2), 0);
  EXPECT_EQ(reply, (Bytes{0x47, 0x96}));
}

// noModule leaves every slot empty. check in the default slot 0 reports absent, and a setting
// fails with no acknowledge naming slot 0, while flush still returns 0.
TEST(Slots, AnEmptyBusAnswersNowhere) {
  ModuleEnvironment variables;
  variables.noModule = true;
  Rig rig(variables);
  ASSERT_EQ(rig.adapter.open(), 0);
  std::uint8_t present = 9;
  ASSERT_EQ(rig.adapter.check(1, &present), 0);
  EXPECT_EQ(present, 0);
  EXPECT_EQ(rig.set({0x17, 0x01}), kNoAcknowledge);
  EXPECT_STREQ(rig.adapter.errorMessage(), "No acknowledge from slot 0");
  EXPECT_EQ(rig.adapter.flush(), 0);
}

// getSlot accepts only slot kind 1, and setSlot refuses 1 as its last argument. A refused call
// returns kBadArgument and leaves the output byte as it was, and a null output pointer is refused
// as well. A valid call afterwards still works.
TEST(Slots, UnsupportedSlotArgumentsAreRefused) {
  Rig rig;
  std::uint8_t slot = 42;
  EXPECT_EQ(rig.adapter.getSlot(&slot, 2, 0), kBadArgument);
  EXPECT_EQ(slot, 42);
  EXPECT_STREQ(rig.adapter.errorMessage(),
               "Tarvish_GetSlot: slot kind 2 is not supported (1 = module slot)");
  EXPECT_EQ(rig.adapter.setSlot(3, 1, 1), kBadArgument);
  EXPECT_EQ(rig.adapter.getSlot(nullptr, 1, 0), kBadArgument);
  ASSERT_EQ(rig.adapter.getSlot(&slot, 1, 0), 0);
  EXPECT_EQ(slot, 0);
}

// Each injected failure gives a function, an optional call number and the status to return. Send
// fails on its second call, Receive on every call because its number is empty, and GetSlot on its
// first call. A failing call returns its status, even a positive one, and does none of its work.
TEST(FaultInjection, FailsTheChosenCallWithoutDoingItsWork) {
  FrontEnvironment front;
  front.failures = {{AdapterFunction::Send, 2, -7},
                    {AdapterFunction::Receive, std::nullopt, -100},
                    {AdapterFunction::GetSlot, 1, 5}};
  Rig rig({}, front);
  ASSERT_EQ(rig.adapter.open(), 0);
  ASSERT_EQ(rig.set({0x17, 0x01}), 0);   // Send call 1
  EXPECT_EQ(rig.set({0x17, 0x00}), -7);  // call 2 fails and stores nothing
  EXPECT_STREQ(rig.adapter.errorMessage(), "Injected failure of Tarvish_Send (call 2)");
  EXPECT_STREQ(rig.adapter.ioErrorMessage(), "Simulated I/O error");
  // The module still holds 0x01 from call 1.
  EXPECT_EQ(rig.module.settings().at(0x17), Bytes{0x01});
  std::uint8_t buffer[1] = {0xAA};
  const std::uint8_t code = 0x17;
  ASSERT_EQ(rig.adapter.send(1, &code, 1, 0), 0);  // call 3
  EXPECT_EQ(rig.adapter.receive(1, buffer, 1, 1), -100);
  // The failed receive wrote nothing into the buffer.
  EXPECT_EQ(buffer[0], 0xAA);
  EXPECT_EQ(rig.adapter.receive(1, buffer, 1, 1), -100);  // every call
  // Calls are counted per function, so the second failing Receive reports call 2.
  EXPECT_STREQ(rig.adapter.errorMessage(), "Injected failure of Tarvish_Receive (call 2)");
  std::uint8_t slot = 42;
  EXPECT_EQ(rig.adapter.getSlot(&slot, 1, 0), 5);
  EXPECT_EQ(slot, 42);
  // The GetSlot failure was bound to call 1, so call 2 succeeds and writes the slot.
  EXPECT_EQ(rig.adapter.getSlot(&slot, 1, 0), 0);
  EXPECT_EQ(slot, 0);
}

// Every adapter call adds one trace line, even when its return value is ignored. The line holds
// the name, the input arguments, any outputs after "->", and then the status. A failed call shows
// no outputs, and byte buffers print as bracketed hex. rig.set shows as one Send of its whole
// buffer with final argument 1. The injected Check failure hits the third Check, so the first two
// print their results.
TEST(Trace, OneLinePerCallInTheDocumentedForm) {
  FrontEnvironment front;
  front.failures = {{AdapterFunction::Check, 3, -100}};
  Rig rig({}, front);
  std::uint8_t byte = 0;
  std::uint8_t reply[2];
  char text[16];
  rig.adapter.version();
  rig.adapter.errorMessage();
  rig.adapter.ioErrorMessage();
  rig.adapter.open();
  rig.adapter.flush();
  rig.adapter.setSlot(5, 1, 0);
  rig.adapter.getSlot(&byte, 1, 0);
  rig.adapter.check(1, &byte);
  rig.adapter.setSlot(0, 1, 0);
  rig.adapter.check(1, &byte);
  rig.adapter.check(1, &byte);
  rig.set({0x15, 0x80, 0x01});
  const std::uint8_t amplification = 0x15, date = 0x04;
  rig.adapter.send(1, &amplification, 1, 0);
  rig.adapter.receive(1, reply, 2, 1);
  rig.adapter.send(1, &date, 1, 0);
  rig.adapter.receiveString(1, text, 16, 1);
  // This Receive follows the ReceiveString with no new Send, so no query is pending and it returns
  // -2. The ErrorMessage line after it carries the explanation.
  rig.adapter.receive(1, reply, 2, 1);
  rig.adapter.errorMessage();
  // A null buffer is refused with -3 and traced as NULL.
  rig.adapter.send(1, nullptr, 1, 1);
  const std::vector<std::string> expected = {
      "Tarvish_Version() = 0x0100\n",
      "Tarvish_ErrorMessage() = \"No error\"\n",
      "Tarvish_IO_ErrorMessage() = \"No error\"\n",
      "Tarvish_Open() = 0\n",
      "Tarvish_Flush_LPT() = 0\n",
      "Tarvish_SetSlot(5, 1, 0) = 0\n",
      "Tarvish_GetSlot(1, 0) -> 5 = 0\n",
      "Tarvish_Check(1) -> 0 = 0\n",
      "Tarvish_SetSlot(0, 1, 0) = 0\n",
      "Tarvish_Check(1) -> 1 = 0\n",
      "Tarvish_Check(1) = -100\n",
      "Tarvish_Send(1, [15 80 01], 3, 1) = 0\n",
      "Tarvish_Send(1, [15], 1, 0) = 0\n",
      "Tarvish_Receive(1, 2, 1) -> [80 01] = 0\n",
      "Tarvish_Send(1, [04], 1, 0) = 0\n",
      "Tarvish_ReceiveString(1, 16, 1) -> \"Nov 27 2026\" = 0\n",
      "Tarvish_Receive(1, 2, 1) = -2\n",
      "Tarvish_ErrorMessage() = \"No query pending: send the bare command code with final 0 "
      "first\"\n",
      "Tarvish_Send(1, NULL, 1, 1) = -3\n",
  };
  EXPECT_EQ(rig.trace, expected);
}

// The digit count is a minimum: 0x0 at width 2 becomes 0x00, while 0x176 at width 2 keeps all
// three digits. 0x12345678 asked for with 9 digits still prints its eight. Letters are uppercase,
// and hexCode writes a code byte with two digits.
TEST(Hex, NumbersHaveAtLeastTheirDigitsAndNeverLoseOne) {
  const struct {
    std::uint32_t value;
    int digits;
    const char* text;
  } cases[] = {
      {0x1F, 2, "0x1F"},
      {0x0, 2, "0x00"},
      {0x100, 4, "0x0100"},
      {0x176, 2, "0x176"},
      {0xA, 1, "0xA"},
      {0xFFFFFFFF, 2, "0xFFFFFFFF"},
      {0x12345678, 9, "0x12345678"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hexNumber(c.value, c.digits), c.text);
  }
  EXPECT_EQ(hexCode(0x0E), "0x0E");
}

TEST(Trace, TextsAreQuotedWithEscapes) {
  // The text goes inside double quotes. Quotes and backslashes get a backslash, and the bytes 0x01
  // and 0x7F become \x followed by two uppercase hex digits.
  EXPECT_EQ(traceText("a \"b\" \\ \x01\x7F"), "\"a \\\"b\\\" \\\\ \\x01\\x7F\"");
}

}  // namespace
}  // namespace tarvish::sim::test
