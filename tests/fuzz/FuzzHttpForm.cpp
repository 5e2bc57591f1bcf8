// The web side's own parsing of request values: form bodies and the numbers
// in them. A decoded form holds no control character, and encoding its
// fields again gives the same fields back; an accepted number is finite, is
// written in the plain notation alone and equals the C library's reading.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FormFields.h"
#include "FuzzCheck.h"

namespace {

using orvex::server::http::FormField;
using orvex::server::http::parseForm;
using orvex::server::http::parseFormNumber;

std::string encode(const std::string& text) {
  std::string encoded;
  for (const char c : text) {
    char escape[4];
    std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
    encoded += escape;
  }
  return encoded;
}

void checkForm(std::string_view body) {
  const auto fields = parseForm(body);
  if (!fields) return;
  std::string again;
  for (const FormField& field : *fields) {
    for (const char c : field.name + field.value) {
      const auto byte = static_cast<unsigned char>(c);
      FUZZ_CHECK(byte >= 0x20 && byte != 0x7F);
    }
    again += (again.empty() ? "" : "&") + encode(field.name) + "=" + encode(field.value);
  }
  const auto reparsed = parseForm(again);
  FUZZ_CHECK(reparsed && reparsed->size() == fields->size());
  for (std::size_t i = 0; i < fields->size(); ++i) {
    FUZZ_CHECK((*reparsed)[i].name == (*fields)[i].name);
    FUZZ_CHECK((*reparsed)[i].value == (*fields)[i].value);
  }
}

void checkNumber(std::string_view text) {
  const auto number = parseFormNumber(text);
  if (!number) return;
  FUZZ_CHECK(std::isfinite(*number));
  FUZZ_CHECK(text.find_first_not_of("0123456789+-.eE") == std::string_view::npos);
  const std::string copy(text);
  char* end = nullptr;
  const double expected = std::strtod(copy.c_str(), &end);
  FUZZ_CHECK(end == copy.c_str() + copy.size());
  FUZZ_CHECK(*number == expected || std::fabs(*number - expected) <= 1e-12 * std::fabs(expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  checkForm(input);
  checkNumber(input);
  return 0;
}
