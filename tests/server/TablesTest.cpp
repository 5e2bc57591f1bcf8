// The server's tables and the rules they are read by, on their own: the
// header matcher over a table of its own, the mnemonic rules, the SCPI
// errors, and the command table's ranges.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "HeaderMatch.h"
#include "Mnemonic.h"
#include "Parser.h"
#include "ScpiCommandTable.h"
#include "ScpiError.h"

namespace orvex::server {
namespace {

// Every row of the test table shares this do-nothing handler, since the tests check only which row
// matches and never what it runs.
void noAction(Request&) {}

// A table separate from the server's own, so that the matcher's rules are checked against rows
// chosen for them. In a pattern, '#' marks where a numeric suffix may go, brackets mark an
// optional node, and the uppercase part of each mnemonic is its short form. The cases below show
// this: SOUR matches SOURce, and AVER:COUN matches [SENSe]:AVERage:COUNt.
constexpr Command kTable[] = {
    {"*RST", noAction},
    {"*RST?", noAction},
    {"SOURce#:VOLTage[:LEVel]", noAction},
    {"SOURce#:VOLTage[:LEVel]?", noAction},
    {"SOURce#:VOLTage:LIMit?", noAction},
    {"[SENSe]:AVERage:COUNt", noAction},
    {"OUTPut:STATe?", noAction},
};

// One header to match. It may follow an earlier unit on the same line, whose path then decides the
// node that matching starts from.
struct MatchCase {
  const char* previous;  // the line's unit before, "" for none
  const char* header;
  const char* pattern;  // the row it matches, or nullptr
  int error;            // without a match
  // The zero-based channel that the header's suffix selects. In these cases, suffix 2 gives 1, and
  // suffix 1 or no suffix gives 0.
  int channel;
};

// gtest prints a parameter through this overload, so a failing case is named by its previous unit
// and header rather than by raw bytes.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.previous << ";" << c.header; }

class MatchOnOwnTable : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchOnOwnTable, FindsTheRowOrSaysWhy) {
  const MatchCase& c = GetParam();
  const HeaderMatcher matcher(kTable);
  std::vector<HeaderNode> prefix;
  // A non-empty previous unit is first matched from the root. Dropping the last node of its path
  // leaves that command's parent, and the following unrooted header is matched from there.
  if (*c.previous != '\0') {
    const UnitSyntax before = parseUnit(c.previous);
    ASSERT_FALSE(before.error);
    HeaderMatch first = matcher.match(before.unit, {});
    ASSERT_NE(first.command, nullptr);
    // For SOUR2:VOLT:LIM?, the path loses LIMit, so it ends at VOLTage. LEV? then resolves to the
    // LEVel query with channel 1, which is carried over from SOUR2.
    first.path.pop_back();
    prefix = first.path;
  }
  const UnitSyntax syntax = parseUnit(c.header);
  ASSERT_FALSE(syntax.error);
  const HeaderMatch match = matcher.match(syntax.unit, prefix);
  // A case with no pattern expects no command, and expects an error whose code equals the case's
  // error.
  if (c.pattern == nullptr) {
    EXPECT_EQ(match.command, nullptr);
    ASSERT_TRUE(match.error);
    EXPECT_EQ(errorCode(*match.error), c.error);
    return;
  }
  // On an unexpected miss, the streamed code shows why the match failed, or shows 0 if no error
  // was set.
  ASSERT_NE(match.command, nullptr) << (match.error ? errorCode(*match.error) : 0);
  EXPECT_STREQ(match.command->pattern, c.pattern);
  EXPECT_EQ(match.channel, c.channel);
}

// The cases cover long and short forms in any case, optional nodes left out or given, and suffixes
// 1 and 2 as channels 0 and 1. The failures are a form that is neither the short nor the long one
// (SOURC), a form the table lacks (OUTP:STAT without the ?, *IDN?), a suffix on a node without '#'
// (AVER2), and suffixes 0 and 3. The last two give a different code from the rest.
INSTANTIATE_TEST_SUITE_P(
    Table, MatchOnOwnTable,
    ::testing::Values(MatchCase{"", "*RST", "*RST", 0, 0}, MatchCase{"", "*rst?", "*RST?", 0, 0},
                      MatchCase{"", "SOUR:VOLT", "SOURce#:VOLTage[:LEVel]", 0, 0},
                      MatchCase{"", "source2:voltage:level?", "SOURce#:VOLTage[:LEVel]?", 0, 1},
                      MatchCase{"", "SOUR1:VOLT:LIM?", "SOURce#:VOLTage:LIMit?", 0, 0},
                      MatchCase{"", "AVER:COUN", "[SENSe]:AVERage:COUNt", 0, 0},
                      MatchCase{"", "SENS:AVER:COUN", "[SENSe]:AVERage:COUNt", 0, 0},
                      // Below the previous command's parent node, else from the root.
                      MatchCase{"SOUR2:VOLT:LIM?", "LEV?", "SOURce#:VOLTage[:LEVel]?", 0, 1},
                      MatchCase{"SOUR:VOLT:LIM?", "OUTP:STAT?", "OUTPut:STATe?", 0, 0},
                      // Neither a form of the mnemonic nor a row of this table.
                      MatchCase{"", "SOURC:VOLT", nullptr, -113, 0},
                      MatchCase{"", "OUTP:STAT", nullptr, -113, 0},
                      MatchCase{"", "CHAN1:GAIN?", nullptr, -113, 0},
                      MatchCase{"", "*IDN?", nullptr, -113, 0},
                      MatchCase{"", "AVER2:COUN", nullptr, -113, 0},
                      MatchCase{"", "SOUR3:VOLT", nullptr, -114, 0},
                      MatchCase{"", "SOUR0:VOLT?", nullptr, -114, 0}));

// shortForm keeps the leading uppercase letters, and longForm upper-cases the whole mnemonic. A
// mnemonic with no lowercase letters is its own short form. namesMnemonic accepts the short or the
// long form in any case, so a partial long form (posi) and an extension (positives) do not match.
TEST(Mnemonic, FormsAndCase) {
  EXPECT_EQ(shortForm("POSitive"), "POS");
  EXPECT_EQ(longForm("POSitive"), "POSITIVE");
  EXPECT_EQ(shortForm("OFF"), "OFF");
  EXPECT_EQ(shortForm("FLT"), "FLT");
  EXPECT_EQ(upperCase('q'), 'Q');
  EXPECT_EQ(upperCase('_'), '_');
  const struct {
    const char* text;
    bool names;
  } cases[] = {{"pos", true},        {"POSITIVE", true}, {"Positive", true}, {"posi", false},
               {"positives", false}, {"", false},        {"neg", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(namesMnemonic(c.text, "POSitive"), c.names) << c.text;
  }
  EXPECT_TRUE(equalsIgnoringCase("mV", "MV"));
  // equalsIgnoringCase compares whole strings, so a prefix does not count as equal.
  EXPECT_FALSE(equalsIgnoringCase("MV", "M"));
}

// The test spot-checks a few codes and texts, then walks every entry of the error list to require
// that no code and no text appears twice.
TEST(ScpiErrors, EachCodeOnceWithItsText) {
  const struct {
    ScpiError error;
    int code;
    const char* text;
  } known[] = {{ScpiError::NoError, 0, "No error"},
               {ScpiError::SyntaxError, -102, "Syntax error"},
               {ScpiError::DataOutOfRange, -222, "Data out of range"},
               {ScpiError::QueueOverflow, -350, "Queue overflow"}};
  for (const auto& k : known) {
    EXPECT_EQ(errorCode(k.error), k.code);
    EXPECT_STREQ(errorText(k.error), k.text);
  }
  std::set<int> codes;
  std::set<std::string> texts;
// ORVEX_SCPI_ERRORS expands the given macro once per error, passing its name, code and text.
// set::insert returns false in .second for a value already present, which fails the expectation
// and names the entry. The text checked is what errorText returns for the enumerator, not the
// macro's text argument.
#define ORVEX_TEST_ERROR(name, code, text)         \
  EXPECT_TRUE(codes.insert(code).second) << #name; \
  EXPECT_TRUE(texts.insert(errorText(ScpiError::name)).second) << #name;
  ORVEX_SCPI_ERRORS(ORVEX_TEST_ERROR)
#undef ORVEX_TEST_ERROR
}

// The check runs over every row of the server's real command table. Rows with no parameter or with
// a choice carry no range. Every other row needs a range that accepts its own minimum and maximum,
// and an inclusive end of that range must equal the stated minimum or maximum.
TEST(CommandTableRanges, MinAndMaxAreInTheRangeAndClosedEndsAreTheLimits) {
  int ranged = 0;
  for (const Command& c : commandTable()) {
    const Bounds& b = c.bounds;
    if (c.parameter == Parameter::None || c.parameter == Parameter::Choice) {
      EXPECT_EQ(b.range, nullptr) << c.pattern;
      continue;
    }
    ASSERT_NE(b.range, nullptr) << c.pattern;
    ++ranged;
    EXPECT_TRUE(b.range->accepts(b.minimum)) << c.pattern;
    EXPECT_TRUE(b.range->accepts(b.maximum)) << c.pattern;
    if (b.range->lowBound == limits::Bound::Inclusive) {
      EXPECT_EQ(b.minimum, b.range->lowest) << c.pattern;
    }
    if (b.range->highBound == limits::Bound::Inclusive) {
      EXPECT_EQ(b.maximum, b.range->highest) << c.pattern;
    }
  }
  // Without this check, the loop would pass on a table with no ranged rows at all.
  EXPECT_GT(ranged, 0);
}

}  // namespace
}  // namespace orvex::server
