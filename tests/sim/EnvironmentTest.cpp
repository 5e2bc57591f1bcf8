// Reading the environment variables of the front and of the simulator from given variable
// values: every environment variable's syntax, and one message per malformed variable, which
// is then ignored. Each reader reads only its own variables.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FrontEnvironment.h"
#include "ModuleEnvironment.h"
#include "Outcome.h"

namespace tarvish::sim::test {
namespace {

using Environment = std::map<std::string, std::string>;

// What the front's reader and the simulator's reader make of one environment.
struct Both {
  FrontEnvironment front;
  ModuleEnvironment sim;
  bool operator==(const Both&) const = default;
};

// Both readers share one lookup and one problems list, front first, so their messages append in
// that order. An absent name yields nullptr, and the returned pointers point into env's strings,
// so env must outlive both calls.
Both read(const Environment& env, std::vector<std::string>& problems) {
  const Lookup lookup = [&](const char* name) {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  Both both;
  both.front = readFrontEnvironment(lookup, problems);
  both.sim = readModuleEnvironment(lookup, problems);
  return both;
}

// Cases start from default-constructed results, so each case only states the fields its variable
// touches; an expect that does nothing means the variable leaves everything at its default.
struct Good {
  Environment env;
  std::function<void(Both&)> expect;  // turns the defaults into the expected environment variables
};

TEST(ModuleEnvironment, WellFormedValues) {
  // Numbers take decimal or 0x hex, so 0xFF gives slot 255 and 0x1a gives module slot 26, and a
  // version may be written either way up to 65535.
  const std::vector<Good> cases = {
      {{}, [](Both&) {}},
      {{{"TARVISH_SLOT", ""}}, [](Both&) {}},  // empty counts as unset
      {{{"TARVISH_SLOT", "5"}}, [](Both& k) { k.front.slot = 5; }},
      {{{"TARVISH_SLOT", "0xFF"}}, [](Both& k) { k.front.slot = 255; }},
      {{{"TARVISH_MODULE_SLOT", "0x1a"}}, [](Both& k) { k.sim.moduleSlots = {26}; }},
      {{{"TARVISH_MODULE_SLOT", "none"}}, [](Both& k) { k.sim.noModule = true; }},
      {{{"TARVISH_VERSION", "0x0200"}}, [](Both& k) { k.front.version = 0x0200; }},
      {{{"TARVISH_VERSION", "65535"}}, [](Both& k) { k.front.version = 0xFFFF; }},
      {{{"TARVISH_TRACE", "stderr"}}, [](Both& k) { k.front.trace = "stderr"; }},
      {{{"TARVISH_STATE", "/tmp/x"}}, [](Both& k) { k.sim.statePath = "/tmp/x"; }},
      {{{"TARVISH_FAIL", "Send"}},
       [](Both& k) {
         // An item with neither '@' nor '=' fails every call of that function with
         // kDefaultInjectedStatus.
         k.front.failures = {{AdapterFunction::Send, std::nullopt, kDefaultInjectedStatus}};
       }},
      {{{"TARVISH_FAIL", "Tarvish_Receive@3=-7,Open=12,Flush_LPT@0x2"}},
       [](Both& k) {
         // Tarvish_Receive and Receive name the same function, and the call number may also be hex
         // (@0x2 is call 2). An item without '@' gets no call number, and one without '=' gets
         // kDefaultInjectedStatus.
         k.front.failures = {{AdapterFunction::Receive, 3, -7},
                             {AdapterFunction::Open, std::nullopt, 12},
                             {AdapterFunction::Flush_LPT, 2, kDefaultInjectedStatus}};
       }},
      {{{"TARVISH_REPLY", "07=0080,05=100E00000002,20=d204,01=4142,04="}},
       [](Both& k) {
         // Each answer is pairs of hex digits in wire order, so 05=100E00000002 gives six bytes.
         // 04= gives an empty answer rather than an error.
         k.sim.replies = {{0x07, {0x00, 0x80}},
                          {0x05, {0x10, 0x0E, 0x00, 0x00, 0x00, 0x02}},
                          {0x20, {0xD2, 0x04}},
                          {0x01, {0x41, 0x42}},
                          {0x04, {}}};
       }},
      {{{"TARVISH_REPLY", "04=" + std::string(40, '4')}},  // longer than any buffer
       [](Both& k) {
         // Forty '4' digits make twenty 0x44 bytes, and the reader keeps the full length.
         k.sim.replies = {{0x04, std::vector<std::uint8_t>(20, 0x44)}};
       }},
  };
  for (const Good& c : cases) {
    // Traces only the first variable's value, which is enough since every case sets at most one
    // variable.
    SCOPED_TRACE(c.env.empty() ? "no variables" : c.env.begin()->second);
    std::vector<std::string> problems;
    Both expected;
    c.expect(expected);
    EXPECT_EQ(read(c.env, problems), expected);
    // The streamed problems.front() is only evaluated when the expectation fails, that is when
    // problems holds at least one message, so it never reads an empty vector.
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
}

// modules() takes the front's slot as the fallback. Without TARVISH_MODULE_SLOT the module sits in
// slot 9, a list replaces it in the order given, and 'none' leaves no slot at all.
TEST(ModuleEnvironment, TheModuleSitsInTheSelectedSlotUnlessToldOtherwise) {
  std::vector<std::string> problems;
  const auto modules = [&](const Environment& env) {
    const Both variables = read(env, problems);
    return variables.sim.modules(variables.front.slot);
  };
  using Slots = std::vector<std::uint8_t>;
  EXPECT_EQ(modules({{"TARVISH_SLOT", "9"}}), Slots{9});
  EXPECT_EQ(modules({{"TARVISH_SLOT", "9"}, {"TARVISH_MODULE_SLOT", "3"}}), Slots{3});
  EXPECT_EQ(modules({{"TARVISH_SLOT", "9"}, {"TARVISH_MODULE_SLOT", "7,0,0x1a"}}),
            (Slots{7, 0, 26}));
  EXPECT_EQ(modules({{"TARVISH_MODULE_SLOT", "none"}}), Slots{});
  // problems collects across all four reads, so this one check covers every call.
  EXPECT_TRUE(problems.empty());
}

struct Bad {
  const char* variable;
  const char* value;
  const char* why;  // part of the message
};

TEST(ModuleEnvironment, AMalformedVariableGivesOneMessageAndIsIgnored) {
  // Values are case-sensitive ('None', 'send'), and 'none' is valid only on its own. An empty
  // item, a trailing comma or a repeated slot rejects the whole variable. A reply must name a real
  // two-digit command code and match that command's answer length (07 takes 2 bytes, 05 takes 6),
  // and 01's answer may hold no 00 byte.
  const std::vector<Bad> cases = {
      {"TARVISH_SLOT", "256", "not a slot number 0..255"},
      {"TARVISH_SLOT", "-1", "not a slot number"},
      {"TARVISH_SLOT", "5x", "not a slot number"},
      {"TARVISH_SLOT", "0x", "not a slot number"},
      {"TARVISH_MODULE_SLOT", "None", "neither a slot number 0..255 nor 'none'"},
      {"TARVISH_MODULE_SLOT", "0,3,256", "'0,3,256': '256' is not a slot number 0..255"},
      {"TARVISH_MODULE_SLOT", "0,,3", "'' is not a slot number 0..255"},
      {"TARVISH_MODULE_SLOT", "0,none", "'none' is not a slot number 0..255"},
      {"TARVISH_MODULE_SLOT", "3,0,3", "'3,0,3': slot 3 is given twice"},
      {"TARVISH_VERSION", "0x10000", "not a word 0..0xFFFF"},
      {"TARVISH_FAIL", "Send,Bogus", "'Bogus' is not an adapter function"},
      {"TARVISH_FAIL", "send", "'send' is not an adapter function"},
      {"TARVISH_FAIL", "Version", "Tarvish_Version cannot be failed"},
      {"TARVISH_FAIL", "Tarvish_ErrorMessage", "cannot be failed"},
      {"TARVISH_FAIL", "Send@0", "the call number after '@' must be 1 or more"},
      {"TARVISH_FAIL", "Send@x=3", "the call number"},
      {"TARVISH_FAIL", "Send=0", "non-zero decimal"},
      {"TARVISH_FAIL", "Send=0x10", "non-zero decimal"},
      {"TARVISH_FAIL", "Send,", "'' is not an adapter function"},
      {"TARVISH_REPLY", "7=0080", "two-digit hex CODE"},
      {"TARVISH_REPLY", "07", "two-digit hex CODE"},
      {"TARVISH_REPLY", "1D=0000", "no command code 0x1D"},
      {"TARVISH_REPLY", "07=008", "pairs of hex digits"},
      {"TARVISH_REPLY", "07=00", "answer is 2 bytes, not 1"},
      {"TARVISH_REPLY", "05=100E0000", "answer is 6 bytes, not 4"},
      {"TARVISH_REPLY", "01=410042", "cannot contain a 00 byte"},
      {"TARVISH_REPLY", "07=0080,07=0000", "given twice"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
    std::vector<std::string> problems;
    // A good environment variable beside the bad one still counts.
    const Both variables = read({{c.variable, c.value}, {"TARVISH_TRACE", "stderr"}}, problems);
    Both expected;
    expected.front.trace = "stderr";
    // Equality with the defaults plus the trace shows that the bad variable changed nothing and
    // did not stop the good one from being read.
    EXPECT_EQ(variables, expected);
    // ASSERT stops the case here, so problems[0] below is never read from an empty vector.
    ASSERT_EQ(problems.size(), 1u);
    // rfind with position 0 can only match at the start, so this checks that the message begins
    // with the variable's name and a colon.
    EXPECT_EQ(problems[0].rfind(std::string(c.variable) + ": ", 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find(c.why), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("ignored"), std::string::npos) << problems[0];
  }
}

}  // namespace
}  // namespace tarvish::sim::test
