/*
 * Checks how formatDuration picks its form and rounds, and where printDuration sends the text.
 */
#include <gtest/gtest.h>

#include "PrintDuration.h"
#include "StringTerminal.h"

using namespace orvex::console;

TEST(PrintDuration, FormsAndRounding) {
  // Rounding to hundredths comes before the form is chosen, so 59.996 becomes 60.00 and prints as
  // 1:00.00, not 60.00s; a negative time prints as zero.
  const std::pair<double, const char*> cases[] = {
      {0, "0.00s"},
      {0.004, "0.00s"},
      {0.005, "0.01s"},
      {59.994, "59.99s"},
      {59.996, "1:00.00"},
      {3599.994, "59:59.99"},
      {3600, "1:00:00.00"},
      {90061.5, "25:01:01.50"},
      // Uptimes beyond 32 bits of whole seconds.
      {4294967295.0 + 65535 / 1024.0, "1193046:29:19.00"},
      {8589934592.0, "2386092:56:32.00"},
      {-3, "0.00s"},
  };
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(formatDuration(seconds), text) << seconds;
  }
}

// With a terminal the text goes bare to its direct output; with none it goes to standard output
// with a line end.
TEST(PrintDuration, ToConsoleWritesNoLineEnd) {
  orvex::test::StringTerminal term("");
  printDuration(3600.5, &term);
  EXPECT_EQ(term.direct, "1:00:00.50");
  testing::internal::CaptureStdout();
  printDuration(59.996, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "1:00.00\n");
}
