// Reading TARVISH_I2C_BUS and TARVISH_I2C_ADDRESS, and what the library makes
// of a malformed selection: one line each, and an open that fails.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BusNames.h"
#include "FakeI2cDevice.h"
#include "I2cDevAdapter.h"
#include "Outcome.h"
#include "Selection.h"

namespace tarvish::i2cdev::test {
namespace {

using Environment = std::map<std::string, std::string>;

// The lambda holds env by reference and hands out c_str pointers into it, so the map must outlive
// the returned Lookup. An absent name gives nullptr.
Lookup lookupIn(const Environment& env) {
  return [&env](const char* name) {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
}

// Covers the three accepted forms of a bus value (path, decimal number, name:TEXT) and the
// malformed ones with a fragment of their problem text. "007" is read as decimal 7, while "-1",
// "0x1" and a bare "i2c-1" are refused.
TEST(I2cDevSelection, BusValues) {
  using Kind = BusChoice::Kind;
  const struct {
    const char* value;
    std::optional<BusChoice> bus;
    const char* problem;  // part of it, when malformed
  } cases[] = {
      {"/dev/i2c-1", BusChoice{Kind::Path, "/dev/i2c-1", 0}, ""},
      {"./my-bus", BusChoice{Kind::Path, "./my-bus", 0}, ""},
      {"/dev/i2c-10", BusChoice{Kind::Path, "/dev/i2c-10", 0}, ""},
      {"0", BusChoice{Kind::Number, "", 0}, ""},
      {"17", BusChoice{Kind::Number, "", 17}, ""},
      {"007", BusChoice{Kind::Number, "", 7}, ""},
      {"name:parport-i2c", BusChoice{Kind::Name, "parport-i2c", 0}, ""},
      {"name:i2c-tiny-usb at bus 001 device 004",
       BusChoice{Kind::Name, "i2c-tiny-usb at bus 001 device 004", 0}, ""},
      {"", std::nullopt, "the value is empty"},
      {"name:", std::nullopt, "the adapter name after 'name:' is empty"},
      {"i2c-1", std::nullopt, "'i2c-1' is neither a device path (/dev/i2c-1), a bus number"},
      {"-1", std::nullopt, "is neither a device path"},
      {"0x1", std::nullopt, "is neither a device path"},
      {"1048576", std::nullopt, "too large for a bus number"},
      {"99999999999999999999999", std::nullopt, "too large for a bus number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::string problem;
    EXPECT_EQ(parseBus(c.value, problem), c.bus);
    // For valid cases c.problem is "", and find("") is 0 on any string, so this check passes
    // trivially there. The next line is what proves that no problem was reported.
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    // A value parses exactly when no problem text is produced.
    EXPECT_EQ(problem.empty(), c.bus.has_value());
  }
}

// Accepted addresses lie in 0x08..0x77, written in hex with 0x or 0X, or in decimal: "64" is 0x40.
// Anything else is refused, including a trailing "h", a sign, or a value past 7 bits like 0x140.
TEST(I2cDevSelection, AddressValues) {
  const struct {
    const char* value;
    std::optional<std::uint8_t> address;
  } cases[] = {
      {"0x40", 0x40},          {"0x08", 0x08},
      {"0x77", 0x77},          {"64", 0x40},
      {"0X50", 0x50},          {"0x07", std::nullopt},
      {"0x78", std::nullopt},  {"0", std::nullopt},
      {"", std::nullopt},      {"0x", std::nullopt},
      {"40h", std::nullopt},   {"-64", std::nullopt},
      {"0x140", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::string problem;
    EXPECT_EQ(parseAddress(c.value, problem), c.address);
    // Only refused values have their whole problem text checked, which quotes the value as given.
    if (!c.address) {
      EXPECT_EQ(problem, "'" + std::string(c.value) + "' is not a 7-bit module address 0x08..0x77");
    }
  }
}

TEST(I2cDevSelection, BothVariablesTogether) {
  std::vector<std::string> problems;
  const Environment good = {{"TARVISH_I2C_BUS", "2"}, {"TARVISH_I2C_ADDRESS", "0x50"}};
  EXPECT_EQ(readSelection(lookupIn(good), problems),
            (Selection{{BusChoice::Kind::Number, "", 2}, 0x50}));
  const Environment defaults = {{"TARVISH_I2C_BUS", "/dev/i2c-0"}};
  EXPECT_EQ(readSelection(lookupIn(defaults), problems)->address, 0x40);
  EXPECT_TRUE(problems.empty());

  const Environment bad = {{"TARVISH_I2C_BUS", "bus"}, {"TARVISH_I2C_ADDRESS", "0x7F"}};
  EXPECT_EQ(readSelection(lookupIn(bad), problems), std::nullopt);
  ASSERT_EQ(problems.size(), 2u);
  // rfind with position 0 is a starts-with test. Both variables are reported, bus first.
  EXPECT_EQ(problems[0].rfind("TARVISH_I2C_BUS: 'bus'", 0), 0u) << problems[0];
  EXPECT_EQ(problems[1].rfind("TARVISH_I2C_ADDRESS: '0x7F'", 0), 0u) << problems[1];

  // Cleared so that the count below covers only the bad address read.
  problems.clear();
  const Environment badAddress = {{"TARVISH_I2C_BUS", "1"}, {"TARVISH_I2C_ADDRESS", "0x07"}};
  EXPECT_EQ(readSelection(lookupIn(badAddress), problems), std::nullopt);
  EXPECT_EQ(problems.size(), 1u);
}

// Adapter names are compared whole: "parport-i2c" selects bus 4 and not bus 2 ("parport-i2c2"),
// and "parport" matches nothing. The problem text counts the listed buses and, for an empty list,
// asks whether i2c-dev is loaded.
TEST(I2cDevSelection, BusNamesMatchExactlyOnce) {
  const std::vector<BusEntry> buses = {
      {0, "SMBus I801 adapter at f040"}, {4, "parport-i2c"}, {2, "parport-i2c2"}};
  std::string problem;
  EXPECT_EQ(busNamed(buses, "parport-i2c", problem), "/dev/i2c-4");
  EXPECT_EQ(problem, "");
  EXPECT_EQ(busNamed(buses, "parport", problem), "");  // no prefix match
  EXPECT_NE(problem.find("No I2C bus has an adapter named 'parport' (3 listed"), std::string::npos);
  EXPECT_EQ(busNamed({}, "parport-i2c", problem), "");
  EXPECT_NE(problem.find("(0 listed under /sys/class/i2c-dev); is i2c-dev loaded?"),
            std::string::npos);
  EXPECT_EQ(busPath(12), "/dev/i2c-12");
}

// A malformed selection is reported once per variable and makes the open
// fail; the bus is never touched and nothing else stands in for it.
TEST(I2cDevSelection, AMalformedSelectionFailsTheOpen) {
  // The fake has no module, and its empty path could not be opened anyway; opens() staying 0 shows
  // that the selection failure stops before any open is tried.
  FakeI2cDevice fake({}, nullptr, 0);
  const Environment env = {{"TARVISH_I2C_BUS", "i2c-3"}, {"TARVISH_I2C_ADDRESS", "0x80"}};
  std::vector<std::string> reported;
  // Each reported line ends with "; Tarvish_Open will fail", while the open's error message joins
  // the two problems with "; " and without that ending.
  I2cDevAdapter composed({}, Trace(), lookupIn(env), fake,
                         [&](const std::string& line) { reported.push_back(line); });
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0],
            "TARVISH_I2C_BUS: 'i2c-3' is neither a device path (/dev/i2c-1), a bus number (1) "
            "nor name:TEXT; Tarvish_Open will fail");
  EXPECT_EQ(reported[1],
            "TARVISH_I2C_ADDRESS: '0x80' is not a 7-bit module address 0x08..0x77; Tarvish_Open "
            "will fail");
  Adapter& adapter = composed.adapter();
  EXPECT_EQ(adapter.open(), kBadSelection);
  EXPECT_STREQ(adapter.errorMessage(),
               "TARVISH_I2C_BUS: 'i2c-3' is neither a device path (/dev/i2c-1), a bus number (1) "
               "nor name:TEXT; TARVISH_I2C_ADDRESS: '0x80' is not a 7-bit module address "
               "0x08..0x77");
  std::uint8_t present = 9;
  // After the failed open the adapter counts as not open, so later calls are refused without
  // reaching the bus.
  EXPECT_EQ(adapter.check(1, &present), kNotOpen);
  EXPECT_EQ(fake.opens(), 0);
}

TEST(I2cDevSelection, AGoodSelectionReachesTheNamedBusWithTheFrontsSettings) {
  // The fake has no module, so the successful check below reports 0 for present.
  FakeI2cDevice fake({}, nullptr, 0);
  const Environment env = {{"TARVISH_I2C_BUS", "3"}};
  FrontEnvironment front;
  front.slot = 4;
  // Only the first Check call fails, with -55; the second goes through to the bus.
  front.failures = {{AdapterFunction::Check, 1, -55}};
  std::vector<std::string> reported;
  I2cDevAdapter composed(front, Trace(), lookupIn(env), fake,
                         [&](const std::string& line) { reported.push_back(line); });
  EXPECT_TRUE(reported.empty());
  Adapter& adapter = composed.adapter();
  ASSERT_EQ(adapter.open(), 0);
  std::uint8_t slot = 0, present = 9;
  ASSERT_EQ(adapter.getSlot(&slot, 1, 0), 0);
  EXPECT_EQ(slot, 4);
  EXPECT_EQ(adapter.check(1, &present), -55);
  EXPECT_EQ(adapter.check(1, &present), 0);
  EXPECT_EQ(present, 0);
  // The injected failure made no transfer, so the one recorded comes from the second check. Its
  // address 0x44 is the default 0x40 moved by the front's slot 4.
  ASSERT_EQ(fake.transfers().size(), 1u);
  EXPECT_EQ(fake.transfers()[0][0].address, 0x44);
}

}  // namespace
}  // namespace tarvish::i2cdev::test
