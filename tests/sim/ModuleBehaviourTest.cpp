// What the simulated module answers: power-on settings, settings read back,
// derived filter Alpha, identification, housekeeping, uptime and the
// measured amplitude of the amplitude control loop.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "Codec.h"
#include "Outcome.h"
#include "SimRig.h"

namespace tarvish::sim::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An expected raw answer: the command code and the bytes the module returns for it.
struct Answer {
  std::uint8_t code;
  Bytes bytes;
};

TEST(ModuleBehaviour, PowerOnAnswers) {
  // Paired codes such as 0x0F and 0x10 are the X and Y channel of one setting. Multi-byte values
  // are little-endian: 48 MHz is 48000000 = 0x02DC6C00, sent as 00 6C DC 02.
  const std::vector<Answer> answers = {
      {0x00, {0x47, 0x96}},              // identification 0x9647
      {0x02, {0x67, 0x12, 0x00, 0x00}},  // product number 4711
      {0x03, {0x05, 0x01}},              // firmware 1-05
      {0x09, {0x00, 0x6C, 0xDC, 0x02}},  // CPU 48 MHz
      {0x0A, {0x00, 0x36, 0x6E, 0x01}},  // peripheral 24 MHz
      {0x0B, {0x00, 0x1B, 0xB7, 0x00}},  // ADC 12 MHz
      {0x0C, {0x00, 0x77, 0x01, 0x00}},  // DAC 96 kHz
      {0x0D, {0xA0, 0x86, 0x01, 0x00}},  // filter 100 kHz
      {0x0E, {0xE8, 0x03}},              // offset range 10 V
      {0x0F, {0x00, 0x00}},
      {0x10, {0x00, 0x00}},  // offset 0
      {0x11, {0x6C, 0x00, 0x0A}},
      {0x12, {0x6C, 0x00, 0x0A}},  // LPF Alpha 108, Beta 10
      {0x13, {0x05}},
      {0x14, {0x05}},  // HPF Tau 5
      {0x15, {0x00, 0x01}},
      {0x16, {0x00, 0x01}},  // amplification 1.0
      {0x17, {0x00}},
      {0x18, {0x00}},  // polarity positive
      {0x19, {0xE8, 0x03}},
      {0x1A, {0xE8, 0x03}},  // desired 1 V
      {0x1B, {0x6C, 0x00, 0x0A}},
      {0x1C, {0x6C, 0x00, 0x0A}},  // FLT Alpha 108, Beta 10
      {0x1F, {0x00, 0x00}},
      {0x20, {0x00, 0x00}},  // output off: 0 V
      {0x21, {0x00}},
      {0x22, {0x00}},  // output off
  };
  Rig rig;
  // Every query needs an opened adapter, and each case reads exactly as many bytes as it expects,
  // so a wrong answer length fails the query itself.
  ASSERT_EQ(rig.adapter.open(), 0);
  for (const Answer& a : answers) {
    SCOPED_TRACE(static_cast<int>(a.code));
    Bytes reply;
    ASSERT_EQ(rig.query(a.code, reply, static_cast<std::int32_t>(a.bytes.size())), 0)
        << rig.adapter.errorMessage();
    EXPECT_EQ(reply, a.bytes);
  }
}

TEST(ModuleBehaviour, SettingsAreReadBackPerChannel) {
  Rig rig;
  ASSERT_EQ(rig.adapter.open(), 0);
  // X and Y of each setting get different values, so a mixed-up channel shows.
  const std::vector<Bytes> settings = {
      {0x0E, 0xFF, 0xFF}, {0x0F, 0x33, 0xF3}, {0x10, 0xCD, 0x0C}, {0x13, 0x00}, {0x14, 0x14},
      {0x15, 0x80, 0x01}, {0x16, 0x01, 0x00}, {0x17, 0x01},       {0x18, 0x07}, {0x19, 0xC4, 0x09},
      {0x1A, 0x00, 0x00}, {0x21, 0x02},       {0x22, 0x01},
  };
  // All settings are sent before any is read, so a set that overwrote another code would show in
  // the read-back. Each entry is the code followed by its payload, so the read count is its size
  // minus one.
  for (const Bytes& s : settings) ASSERT_EQ(rig.set(s), 0) << rig.adapter.errorMessage();
  for (const Bytes& s : settings) {
    SCOPED_TRACE(static_cast<int>(s[0]));
    Bytes reply;
    ASSERT_EQ(rig.query(s[0], reply, static_cast<std::int32_t>(s.size() - 1)), 0);
    EXPECT_EQ(reply, Bytes(s.begin() + 1, s.end()));
  }
}

TEST(ModuleBehaviour, BetaSettingDerivesAlphaForDampingOfHalfRootThree) {
  // The set carries only Beta. The module computes Alpha and answers three bytes, Alpha as a u16
  // and then Beta; for example, Beta 10 reads back 6C 00 0A, the same as the power-on value.
  const std::vector<std::pair<std::uint8_t, std::uint16_t>> alphaOfBeta = {
      {0, 0}, {1, 2}, {2, 4}, {10, 108}, {24, 14186}};
  for (std::uint8_t code : {0x11, 0x12, 0x1B, 0x1C}) {
    for (const auto& [beta, alpha] : alphaOfBeta) {
      SCOPED_TRACE(std::to_string(code) + " beta " + std::to_string(beta));
      // A fresh rig for every code and Beta keeps one case's setting from reaching the next.
      Rig rig;
      ASSERT_EQ(rig.adapter.open(), 0);
      ASSERT_EQ(rig.set({code, beta}), 0);
      Bytes reply;
      ASSERT_EQ(rig.query(code, reply, 3), 0);
      EXPECT_EQ(orvex::wire::readU16(reply.data()), alpha);
      EXPECT_EQ(reply[2], beta);
    }
  }
}

TEST(ModuleBehaviour, TextsFitTheirLimits) {
  Rig rig;
  ASSERT_EQ(rig.adapter.open(), 0);
  // 81 bytes holds the longest text, while receiveString is given each text's own limit in max.
  char text[81];
  for (auto [code, max, expected] :
       {std::tuple{0x01, 81, "Orvex two-channel signal module, simulated"},
        std::tuple{0x04, 16, "Nov 27 2026"}}) {
    const auto c = static_cast<std::uint8_t>(code);
    // A text request is the bare code with final 0 followed by a string receive, the same pattern
    // query uses for raw bytes.
    ASSERT_EQ(rig.adapter.send(1, &c, 1, 0), 0);
    ASSERT_EQ(rig.adapter.receiveString(1, text, max, 1), 0);
    EXPECT_STREQ(text, expected);
  }
}

TEST(ModuleBehaviour, UptimeCountsSecondsAndFractionsSincePowerOn) {
  Rig rig;
  ASSERT_EQ(rig.adapter.open(), 0);
  Bytes reply;
  // For 3600.5 s, 3600 = 0x0E10 gives the second bytes 10 0E 00 00, and the fraction 0.5 gives
  // 0x0200 in the last two bytes, that is, 1024ths of a second.
  rig.clock.now = 3600.5;
  ASSERT_EQ(rig.query(0x05, reply, 6), 0);
  EXPECT_EQ(reply, (Bytes{0x10, 0x0E, 0x00, 0x00, 0x00, 0x02}));
  // 2^32 + 1.25 leaves second 1 after the wrap, and the fraction 0.25 gives 0x0100.
  rig.clock.now = 4294967296.0 + 1.25;  // the seconds wrap at 32 bits
  ASSERT_EQ(rig.query(0x05, reply, 6), 0);
  EXPECT_EQ(reply, (Bytes{0x01, 0x00, 0x00, 0x00, 0x00, 0x01}));
}

TEST(ModuleBehaviour, HousekeepingStaysNearNominal) {
  Rig rig;
  ASSERT_EQ(rig.adapter.open(), 0);
  // Readings are checked at several clock times, so a drift that grows with time would leave the
  // tolerance.
  for (double t : {0.0, 100.0, 450.0, 3600.0}) {
    rig.clock.now = t;
    Bytes reply;
    ASSERT_EQ(rig.query(0x06, reply, 2), 0);
    EXPECT_NEAR(orvex::wire::readU16(reply.data()), 5000, 10) << t;
    ASSERT_EQ(rig.query(0x07, reply, 2), 0);
    EXPECT_NEAR(orvex::wire::readU16(reply.data()), 3300, 10) << t;
    ASSERT_EQ(rig.query(0x08, reply, 2), 0);
    EXPECT_NEAR(orvex::wire::readU16(reply.data()), 30000, 200) << t;
  }
}

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
// void. If the query fails, it returns what the zero-filled reply decodes to, which is 0.
std::uint16_t measured(Rig& rig, std::uint8_t code) {
  Bytes reply;
  EXPECT_EQ(rig.query(code, reply, 2), 0);
  return orvex::wire::readU16(reply.data());
}

TEST(ModuleBehaviour, MeasuredAmplitudeFollowsTheOperationMode) {
  Rig rig;
  ASSERT_EQ(rig.adapter.open(), 0);
  // FLT Alpha 108, Beta 10: 10.23 Hz, a time constant of 15.6 ms.
  const double tau =
      1 / (2 * std::numbers::pi * (2000 / (2 * std::numbers::pi) / std::sqrt(1024 - 54 - 1)));
  // The tau above follows from 2000/(2π) ≈ 318.3 divided by √969 ≈ 31.13, giving 10.23 Hz; the
  // desired value 0x09C4 is 2500.
  ASSERT_EQ(rig.set({0x19, 0xC4, 0x09}), 0);  // X: desired 2.5 V
  ASSERT_EQ(rig.set({0x21, 0x02}), 0);        // X: amplitude control
  // A first-order rise from 0 reaches 1 − e⁻¹ ≈ 63.2 % of 2500 after one tau, about 1580.
  rig.clock.now = tau;
  EXPECT_NEAR(measured(rig, 0x1F), 2500 * (1 - std::exp(-1.0)), 4);
  EXPECT_EQ(measured(rig, 0x20), 0);  // Y stays off
  // After 20 tau the remaining gap is 2500·e⁻²⁰, far below the tolerance.
  rig.clock.now = 20 * tau;
  EXPECT_NEAR(measured(rig, 0x1F), 2500, 3);
  // The decay starts from about 2500, so one tau later it is 2500·e⁻¹ ≈ 920.
  ASSERT_EQ(rig.set({0x21, 0x01}), 0);  // maximum damping: decays to 0
  rig.clock.now = 21 * tau;
  EXPECT_NEAR(measured(rig, 0x1F), 2500 * std::exp(-1.0), 4);
  // At 60 tau, 39 tau into the decay, the value is effectively 0.
  rig.clock.now = 60 * tau;
  EXPECT_LE(measured(rig, 0x1F), 3);
  ASSERT_EQ(rig.set({0x21, 0x02}), 0);
  rig.clock.now = 100 * tau;
  // Switching off after the loop has run back up shows that the off mode drops to 0 at once rather
  // than decaying.
  ASSERT_EQ(rig.set({0x21, 0x00}), 0);  // output off: 0 at once
  EXPECT_EQ(measured(rig, 0x1F), 0);
}

TEST(ModuleBehaviour, FixedRepliesReplaceOnlyTheirCode) {
  // Fixed replies override only what a query returns for their own code. The set to 0x15 still
  // updates the stored setting, 0x16 answers from its own setting, and the 20-byte text for 0x04
  // is cut to 15 characters plus the terminator of the 16-byte buffer.
  ModuleEnvironment variables;
  variables.replies = {{0x07, {0x00, 0x80}}, {0x15, {0x34, 0x12}}, {0x04, Bytes(20, 'D')}};
  Rig rig(variables);
  ASSERT_EQ(rig.adapter.open(), 0);
  Bytes reply;
  ASSERT_EQ(rig.query(0x07, reply, 2), 0);
  EXPECT_EQ(reply, (Bytes{0x00, 0x80}));
  ASSERT_EQ(rig.set({0x15, 0x00, 0x02}), 0);  // still stored
  ASSERT_EQ(rig.query(0x15, reply, 2), 0);
  EXPECT_EQ(reply, (Bytes{0x34, 0x12}));
  ASSERT_EQ(rig.query(0x16, reply, 2), 0);  // channel Y keeps its own answer
  EXPECT_EQ(reply, (Bytes{0x00, 0x01}));
  EXPECT_EQ(rig.module.settings().at(0x15), (Bytes{0x00, 0x02}));
  char text[16];
  const std::uint8_t code = 0x04;
  ASSERT_EQ(rig.adapter.send(1, &code, 1, 0), 0);
  ASSERT_EQ(rig.adapter.receiveString(1, text, 16, 1), 0);
  EXPECT_EQ(std::string(text), std::string(15, 'D'));  // cut to the buffer
}

}  // namespace
}  // namespace tarvish::sim::test
