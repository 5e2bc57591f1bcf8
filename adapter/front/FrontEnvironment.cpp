/*
 * Reads the front's variables through the shared table walk. Each table entry's reader parses its
 * value into FrontEnvironment, or returns why the value is malformed and changes nothing. traceFor
 * later opens the trace that the TARVISH_TRACE value names, reporting a file that cannot be
 * opened.
 */
#include "FrontEnvironment.h"

#include <charconv>
#include <string_view>

namespace tarvish {

namespace {

// A non-zero decimal 32-bit status, optionally negative.
std::optional<std::int32_t> parseStatus(std::string_view text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, value, 10);
  // Zero is refused because status 0 means success; "-5" is accepted, since from_chars into
  // int32_t takes a leading minus.
  if (text.empty() || error != std::errc() || last != end || value == 0) return std::nullopt;
  return value;
}

std::string readSlot(std::string_view value, FrontEnvironment& variables) {
  const auto slot = parseUnsigned(value);
  if (!slot || *slot > 255) return quote(value) + " is not a slot number 0..255";
  variables.slot = static_cast<std::uint8_t>(*slot);
  return {};
}

std::string readFailRule(std::string_view text, std::vector<FailRule>& rules) {
  const std::string quoted = quote(text);
  std::string_view name = text;
  // Open is overwritten once the name is read; a rule without @N keeps call empty, and one without
  // =STATUS keeps kDefaultInjectedStatus.
  FailRule rule{AdapterFunction::Open, std::nullopt, kDefaultInjectedStatus};
  // The '=' part is cut off first, then the '@' part. For "Send@2=-7", the status is -7, the call
  // is 2, and the remaining name is "Send".
  if (const std::size_t eq = name.find('='); eq != std::string_view::npos) {
    const auto status = parseStatus(name.substr(eq + 1));
    if (!status) return quoted + ": the status after '=' must be a non-zero decimal number";
    rule.status = *status;
    name = name.substr(0, eq);
  }
  if (const std::size_t at = name.find('@'); at != std::string_view::npos) {
    const auto call = parseUnsigned(name.substr(at + 1));
    if (!call || *call == 0) return quoted + ": the call number after '@' must be 1 or more";
    rule.call = *call;
    name = name.substr(0, at);
  }
  const auto function = adapterFunctionNamed(name);
  if (!function) return quoted + ": '" + std::string(name) + "' is not an adapter function";
  // A function that info marks as not failable is a problem for the whole variable, not a rule
  // that is silently kept.
  if (!info(*function).canFail) {
    return quoted + ": Tarvish_" + std::string(info(*function).name) + " cannot be failed";
  }
  rule.function = *function;
  rules.push_back(rule);
  return {};
}

std::string readFailures(std::string_view value, FrontEnvironment& variables) {
  // readItems fills a fresh list, so one bad rule leaves failures unchanged, and a fully valid
  // value replaces it.
  return readItems(value, variables.failures, readFailRule);
}

std::string readVersion(std::string_view value, FrontEnvironment& variables) {
  const auto word = parseUnsigned(value);
  if (!word || *word > 0xFFFF) return quote(value) + " is not a word 0..0xFFFF";
  variables.version = static_cast<std::uint16_t>(*word);
  return {};
}

constexpr VariableReader<FrontEnvironment> kVariables[] = {
    {"TARVISH_SLOT", readSlot},
    {"TARVISH_FAIL", readFailures},
    {"TARVISH_VERSION", readVersion},
    {"TARVISH_TRACE", readText<FrontEnvironment, &FrontEnvironment::trace>},
};

}  // namespace

FrontEnvironment readFrontEnvironment(const Lookup& lookup, std::vector<std::string>& problems) {
  return readVariableTable(kVariables, lookup, problems);
}

Trace traceFor(const FrontEnvironment& variables, const Report& report) {
  if (variables.trace.empty()) return Trace();
  std::string problem;
  // When the file cannot be opened, openTrace sets problem; the trace is returned either way, and
  // per the header it is off then.
  Trace trace = openTrace(variables.trace, problem);
  if (!problem.empty()) report("TARVISH_TRACE: " + problem + "; not tracing");
  return trace;
}

}  // namespace tarvish
