// Keeping the module's settings in a file between runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "SimRig.h"
#include "Simulator.h"
#include "StateFile.h"

namespace tarvish::sim::test {
namespace {

namespace fs = std::filesystem;

// Gives each test its own directory under the temp path, named after the test and cleared before
// and after the test, so a file left by an earlier run cannot be loaded.
class StateFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tarvish-state-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "module.state").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Replaces the state file with the given text. The temporary stream is flushed and closed at the
  // end of the statement, before anything reads the file.
  void write(const std::string& text) { std::ofstream(path_) << text; }

  fs::path dir_;
  std::string path_;
};

TEST_F(StateFile, SettingsSurviveARestartOfTheSimulator) {
  ManualClock clock;
  ModuleEnvironment variables;
  variables.statePath = path_;
  std::vector<std::string> problems;
  const auto report = [&](const std::string& p) { problems.push_back(p); };
  {
    // The first simulator lives in this block, so it is destroyed before the second one reads the
    // file.
    Simulator first(variables, clock, report);
    ASSERT_EQ(first.adapter().open(), 0);
    const std::vector<std::vector<std::uint8_t>> settings = {
        {0x16, 0x80, 0x01}, {0x0E, 0xFF, 0xFF}, {0x1B, 0x02}};
    for (const auto& s : settings) {
      ASSERT_EQ(first.adapter().send(1, s.data(), static_cast<std::int32_t>(s.size()), 1), 0);
    }
  }
  // No '.tmp' file is left next to the state file once the first simulator is gone.
  EXPECT_FALSE(fs::exists(path_ + ".tmp"));
  Simulator second(variables, clock, report);
  EXPECT_EQ(second.firstModule()->settings().at(0x16), (std::vector<std::uint8_t>{0x80, 0x01}));
  EXPECT_EQ(second.firstModule()->settings().at(0x0E), (std::vector<std::uint8_t>{0xFF, 0xFF}));
  // Only Beta 2 was sent for 0x1B, yet the kept value also holds the derived Alpha 4, so what is
  // kept is the module's answer, not the raw request.
  EXPECT_EQ(second.firstModule()->settings().at(0x1B),
            (std::vector<std::uint8_t>{0x04, 0x00, 0x02}));
  // A code that was never set keeps its power-on value.
  EXPECT_EQ(second.firstModule()->settings().at(0x15), (std::vector<std::uint8_t>{0x00, 0x01}));
  EXPECT_TRUE(problems.empty());
}

TEST_F(StateFile, FileFormatIsOneCodeAndItsBytesPerLine) {
  Settings settings = powerOnSettings();
  settings[0x15] = {0x80, 0x01};
  // An empty string from saveState means success. With a single module no section is written, so
  // slot 5 appears nowhere as a section.
  ASSERT_EQ(saveState(path_, {{5, settings}}), "");
  std::ifstream in(path_);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The newlines on both sides make each match a whole line: 0x15 set to 80 01 becomes 15=8001,
  // and the power-on LPF bytes 6C 00 0A become 11=6C000A.
  EXPECT_NE(all.find("\n15=8001\n"), std::string::npos) << all;
  EXPECT_NE(all.find("\n11=6C000A\n"), std::string::npos) << all;
  EXPECT_EQ(all.find('['), std::string::npos) << all;  // a single module's file has no sections
  std::string problem;
  // A file without sections loads into the first part of KeptSettings, with an empty per-slot map.
  EXPECT_EQ(loadState(path_, problem), (KeptSettings{settings, {}}));
  EXPECT_EQ(problem, "");
}

TEST_F(StateFile, ACrateKeepsEachModulesSettingsInItsSlotsSection) {
  Settings three = powerOnSettings();
  three[0x15] = {0x80, 0x01};
  const std::map<std::uint8_t, Settings> crate = {{0, powerOnSettings()}, {3, three}};
  ASSERT_EQ(saveState(path_, crate), "");
  std::ifstream in(path_);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With two modules each gets a [slot N] section, and loading fills only the per-slot map.
  EXPECT_NE(all.find("\n[slot 3]\n"), std::string::npos) << all;
  std::string problem;
  EXPECT_EQ(loadState(path_, problem), (KeptSettings{{}, crate}));
  EXPECT_EQ(problem, "");
}

TEST_F(StateFile, EveryModuleOfACrateGetsItsOwnSettingsBackAfterARestart) {
  ManualClock clock;
  ModuleEnvironment variables;
  variables.statePath = path_;
  variables.moduleSlots = {0, 3, 7};
  std::vector<std::string> problems;
  const auto report = [&](const std::string& p) { problems.push_back(p); };
  // The gain payload is the slot number itself, so each module's value shows which slot it came
  // from.
  const auto gain = [](std::uint8_t raw) { return std::vector<std::uint8_t>{0x15, raw, 0x00}; };
  {
    Simulator first(variables, clock, report);
    ASSERT_EQ(first.adapter().open(), 0);
    for (const std::uint8_t slot : {3, 7}) {
      // setSlot selects the module that the following send goes to.
      ASSERT_EQ(first.adapter().setSlot(slot, 1, 0), 0);
      const std::vector<std::uint8_t> set = gain(slot);
      ASSERT_EQ(first.adapter().send(1, set.data(), 3, 1), 0);
    }
  }
  Simulator second(variables, clock, report);
  // Slot 0 was never selected, so it keeps its power-on value; slot 1 has no module and gives
  // nullptr.
  EXPECT_EQ(second.module(0)->settings().at(0x15), powerOnSettings().at(0x15));
  EXPECT_EQ(second.module(3)->settings().at(0x15), (std::vector<std::uint8_t>{3, 0}));
  EXPECT_EQ(second.module(7)->settings().at(0x15), (std::vector<std::uint8_t>{7, 0}));
  EXPECT_EQ(second.module(1), nullptr);
  EXPECT_TRUE(problems.empty());

  // The same file read by a single module in slot 3 gives it slot 3's settings.
  variables.moduleSlots = {3};
  // A single-module simulator in slot 3 reads slot 3's section from the crate's file.
  Simulator single(variables, clock, report);
  EXPECT_EQ(single.firstModule()->settings().at(0x15), (std::vector<std::uint8_t>{3, 0}));
}

TEST_F(StateFile, AMissingFileStartsSilentlyAtPowerOn) {
  std::string problem;
  // nullopt with an empty problem tells a missing file apart from a malformed one.
  EXPECT_EQ(loadState(path_, problem), std::nullopt);
  EXPECT_EQ(problem, "");
}

TEST_F(StateFile, AMalformedFileIsReportedOnceAndIgnored) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"15=8001\nnonsense\n", "line 4: expected CC=HEX, found 'nonsense'"},
      {"1F=0000\n", "command code 0x1F is not a setting"},
      {"15=80\n", "command code 0x15 holds 2 bytes"},
      {"15=80G1\n", "expected CC=HEX"},
      {"[slot 3\n15=8001\n", "line 3: expected [slot N] with N 0..255, found '[slot 3'"},
      {"[slot 256]\n", "expected [slot N]"},
      {"[slot 3]\n[slot 3]\n", "line 4: slot 3 has a section already"},
  };
  for (const auto& [text, why] : cases) {
    SCOPED_TRACE(text);
    write("# comment\n\n" + text);
    ManualClock clock;
    ModuleEnvironment variables;
    variables.statePath = path_;
    std::vector<std::string> problems;
    Simulator simulator(variables, clock, [&](const std::string& p) { problems.push_back(p); });
    // Even the valid 15=8001 before the bad line is dropped, because one fault discards the whole
    // file.
    EXPECT_EQ(simulator.firstModule()->settings(), powerOnSettings());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("TARVISH_STATE: "), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(why), std::string::npos) << problems[0];
  }
}

TEST_F(StateFile, AnUnwritableFileIsReportedOnce) {
  ManualClock clock;
  ModuleEnvironment variables;
  // The parent directory does not exist, so saving fails while the module itself keeps working.
  variables.statePath = (dir_ / "missing-dir" / "module.state").string();
  std::vector<std::string> problems;
  Simulator simulator(variables, clock, [&](const std::string& p) { problems.push_back(p); });
  ASSERT_EQ(simulator.adapter().open(), 0);
  const std::uint8_t setting[] = {0x17, 0x01};
  EXPECT_EQ(simulator.adapter().send(1, setting, 2, 1), 0);  // the module took it
  // A second failing save adds no second message.
  EXPECT_EQ(simulator.adapter().send(1, setting, 2, 1), 0);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("settings are not kept"), std::string::npos) << problems[0];
}

}  // namespace
}  // namespace tarvish::sim::test
