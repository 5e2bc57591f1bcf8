// The server's building blocks on their own: number formats, framing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Framing.h"
#include "NumberFormat.h"
#include "Parser.h"

namespace orvex::server {
namespace {

// The expected outcome of parsing one text. The value and suffix are compared only when the result
// is Ok.
struct ParseCase {
  const char* text;
  DecimalNumber::Result result;
  double value;
  const char* suffix;
};

// The parser accepts integers, decimals with digits on either side of the point, and exponent
// forms. Each may have a sign and may be followed by a unit suffix, with or without whitespace
// between. A value beyond double range is OutOfRange, while 1E-400 underflows to 0 and is Ok. It
// rejects a lone sign or point, a second point, an exponent without digits, hex, comma decimals,
// doubled signs, a second suffix word and digits after the suffix.
TEST(ParseDecimal, AcceptsTheThreeFormsAndASuffix) {
  using R = DecimalNumber::Result;
  const ParseCase cases[] = {
      {"1", R::Ok, 1, ""},
      {"-12", R::Ok, -12, ""},
      {"+7", R::Ok, 7, ""},
      {"2.5", R::Ok, 2.5, ""},
      {".5", R::Ok, 0.5, ""},
      {"5.", R::Ok, 5, ""},
      {"1.5E3", R::Ok, 1500, ""},
      {"1.5e-3", R::Ok, 0.0015, ""},
      {"-2E+1", R::Ok, -20, ""},
      {"250 MV", R::Ok, 250, "MV"},
      {"1V", R::Ok, 1, "V"},
      {"3\tmv", R::Ok, 3, "mv"},
      {"1E400", R::OutOfRange, 0, ""},
      {"-1E400", R::OutOfRange, 0, ""},
      {"1E-400", R::Ok, 0, ""},
      {"", R::Malformed, 0, ""},
      {"-", R::Malformed, 0, ""},
      {".", R::Malformed, 0, ""},
      {"1.2.3", R::Malformed, 0, ""},
      {"1E", R::Malformed, 0, ""},
      {"1E+", R::Malformed, 0, ""},
      {"1 V V", R::Malformed, 0, ""},
      {"0x10", R::Malformed, 0, ""},
      {"1,5", R::Malformed, 0, ""},
      {"++1", R::Malformed, 0, ""},
      {"1V2", R::Malformed, 0, ""},
  };
  for (const ParseCase& c : cases) {
    const DecimalNumber n = parseDecimal(c.text);
    EXPECT_EQ(n.result, c.result) << c.text;
    // The value and suffix mean nothing for a failed parse, so they are skipped.
    if (c.result != R::Ok) continue;
    EXPECT_DOUBLE_EQ(n.value, c.value) << c.text;
    EXPECT_EQ(n.suffix, c.suffix) << c.text;
  }
}

// A 5000-digit fraction only adds precision and still parses. The same digits as an integer are
// about 1.1e4999, far beyond double range.
TEST(ParseDecimal, TakesLongNumbers) {
  const std::string digits(5000, '1');
  EXPECT_EQ(parseDecimal("0." + digits).result, DecimalNumber::Result::Ok);
  EXPECT_EQ(parseDecimal(digits).result, DecimalNumber::Result::OutOfRange);
}

// Floats print as the shortest decimal that reads back to the same float. As Python writes them,
// there is always a fractional digit in plain form, and exponent form is used below 1e-4 and from
// 1e16 up, with at least two exponent digits. NaN and infinity both print as 9.91E+37.
TEST(FormatReal, ShortestDecimalAsPythonWritesIt) {
  const std::pair<float, const char*> cases[] = {
      {1.0F, "1.0"},
      {2.5F, "2.5"},
      {0.1F, "0.1"},
      {-1.25F, "-1.25"},
      {0.0F, "0.0"},
      {65535.0F / 256, "255.9961"},
      {48e6F, "48000000.0"},
      {1e-5F, "1e-05"},
      {1e-4F, "0.0001"},
      {1e16F, "1e+16"},
      {1e15F, "1000000000000000.0"},
      {0.49987793F, "0.49987793"},
      {std::numeric_limits<float>::quiet_NaN(), "9.91E+37"},
      {std::numeric_limits<float>::infinity(), "9.91E+37"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(formatReal(value), text) << text;
  // These double arguments print in the same shortest form.
  EXPECT_EQ(formatReal(3600.5), "3600.5");
  EXPECT_EQ(formatReal(0.1), "0.1");
}

// The loop steps by a factor of 1.37 from 1e-6 to below 1e9, which is about 110 values with each
// sign. std::stof must turn every printed text back into exactly the same float.
TEST(FormatReal, ReadsBackToTheSameFloat) {
  for (float v = 1e-6F; v < 1e9F; v *= 1.37F) {
    EXPECT_EQ(std::stof(formatReal(v)), v);
    EXPECT_EQ(std::stof(formatReal(-v)), -v);
  }
}

// What a framer delivers for a stream cut into pieces.
std::vector<std::string> frame(const std::vector<std::string>& pieces) {
  // A fresh framer per call, so each expectation starts with no partial line. Complete lines and
  // overrun reports land in one list in the order they occur.
  LineFramer framer;
  std::vector<std::string> out;
  for (const std::string& piece : pieces) {
    framer.feed(
        piece, [&](std::string_view line) { out.emplace_back(line); },
        [&] { out.emplace_back("<overrun>"); });
  }
  return out;
}

// Lines end only at LF. A CR directly before the LF is removed, even when the two arrive in
// separate pieces, while a CR elsewhere stays in the line. An empty line is delivered as an empty
// string. Text after the last LF, such as the B in A\n\nB, is held back and not delivered.
TEST(Framing, CutsLinesAtLineFeedsWhereverThePiecesEnd) {
  using V = std::vector<std::string>;
  EXPECT_EQ(frame({"*IDN?\n"}), V{"*IDN?"});
  EXPECT_EQ(frame({"*ID", "N?", "\r", "\nA\r\nB\n"}), (V{"*IDN?", "A", "B"}));
  EXPECT_EQ(frame({"A\n\nB"}), (V{"A", ""}));
  EXPECT_EQ(frame({"A\rB\n"}), V{"A\rB"});
  EXPECT_EQ(frame({"\r\n"}), V{""});
}

// A line of exactly kMaxLine characters passes with or without a CR before its LF, so the CR does
// not count against the limit. One character more gives a single overrun report and discards
// everything up to the next LF, after which framing resumes normally.
TEST(Framing, DropsALineLongerThanTheLimitUpToItsEnd) {
  using V = std::vector<std::string>;
  const std::string limit(LineFramer::kMaxLine, 'x');
  EXPECT_EQ(frame({limit + "\n"}), V{limit});
  EXPECT_EQ(frame({limit + "\r\n"}), V{limit});
  EXPECT_EQ(frame({limit + "x\nNEXT\n"}), (V{"<overrun>", "NEXT"}));
  EXPECT_EQ(frame({limit, "x\r", "\n"}), V{"<overrun>"});
  // Far beyond the limit, in many pieces: one report, nothing kept.
  std::vector<std::string> pieces(100, std::string(4096, 'y'));
  // The LF that ends the 409600-byte line opens the last piece, so OK after it is framed as usual.
  pieces.emplace_back("\nOK\n");
  EXPECT_EQ(frame(pieces), (V{"<overrun>", "OK"}));
}

// Units split at semicolons, except inside single or double quotes, where a doubled quote stays
// part of the string. Each unit keeps its quotes as written, and a trailing semicolon leaves a
// final empty unit.
TEST(Parser, SplitsUnitsOutsideQuotes) {
  const std::vector<std::string_view> units = splitUnits("A;B 'x;y';C \"p;\"\"q\";");
  const std::vector<std::string_view> expected = {"A", "B 'x;y'", "C \"p;\"\"q\"", ""};
  EXPECT_EQ(units, expected);
}

TEST(Parser, ReadsHeaderNodesAndParameters) {
  // Leading spaces are skipped, and a leading colon makes the header rooted. Node names are
  // upper-cased and split from their numeric suffix. Parameters split at commas with outer spaces
  // trimmed, so inner ones stay, as in "-1.5 V".
  const UnitSyntax s = parseUnit("  :chan2:Offs:x   -1.5 V , max  ");
  ASSERT_FALSE(s.error);
  EXPECT_TRUE(s.unit.rooted);
  EXPECT_FALSE(s.unit.query);
  ASSERT_EQ(s.unit.nodes.size(), 3U);
  EXPECT_EQ(s.unit.nodes[0].name, "CHAN");
  EXPECT_EQ(s.unit.nodes[0].suffix, "2");
  EXPECT_EQ(s.unit.nodes[1].name, "OFFS");
  const std::vector<std::string_view> parameters = {"-1.5 V", "max"};
  EXPECT_EQ(s.unit.parameters, parameters);
  // A header starting with * is a common command. Neither the star nor the ? is part of the node
  // name.
  const UnitSyntax common = parseUnit("*idn?");
  ASSERT_FALSE(common.error);
  EXPECT_TRUE(common.unit.common && common.unit.query);
  EXPECT_EQ(common.unit.nodes[0].name, "IDN");
}

}  // namespace
}  // namespace orvex::server
