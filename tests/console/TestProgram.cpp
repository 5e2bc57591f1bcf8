/*
 * Resolves once the program path the console tests start: a non-empty ORVEX_TEST_PROGRAM, else the
 * build-time path.
 */
#include <cstdlib>

#include "ProgramRun.h"

namespace orvex::test {

const std::string& testProgram() {
  static const std::string path = [] {
    const char* named = std::getenv("ORVEX_TEST_PROGRAM");
    return std::string(named != nullptr && *named != '\0' ? named : ORVEX_TEST_PROGRAM);
  }();
  return path;
}

}  // namespace orvex::test
