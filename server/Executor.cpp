/*
 * Runs one command line. splitUnits cuts the line into units, and each unit is parsed, matched
 * against the compiled command table, has its parameter converted and then runs its action. An
 * error at any step goes to the client's queue and skips only that unit, so later units still run.
 * The matched path of each non-common unit becomes the prefix for the next relative header. Query
 * replies are joined with ';' into the line's single reply.
 */
#include "Executor.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "AdapterCalls.h"
#include "AdapterReport.h"
#include "Counters.h"
#include "HeaderMatch.h"
#include "Mnemonic.h"
#include "NumberFormat.h"
#include "Parser.h"
#include "SlotSelection.h"
#include "Tarvish.h"

namespace orvex::server {

namespace {

// Only the first character decides: a letter means character data such as MIN or MAX, and anything
// else is read as a number, so the text must not be empty.
bool startsCharacterData(std::string_view text) {
  const char c = text.front();
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

struct UnitSuffix {
  const char* name;
  double factor;
};
constexpr UnitSuffix kVoltSuffixes[] = {{"V", 1}, {"MV", 1e-3}};

// A numeric parameter within the command's range, or the error.
std::optional<ScpiError> convertNumber(const Command& c, std::string_view text, Request& r) {
  if (startsCharacterData(text)) {
    if (namesMnemonic(text, "MINimum")) {
      r.number = c.bounds.minimum;
    } else if (namesMnemonic(text, "MAXimum")) {
      r.number = c.bounds.maximum;
    } else {
      return ScpiError::InvalidCharacterData;
    }
    return std::nullopt;
  }
  const DecimalNumber number = parseDecimal(text);
  if (number.result == DecimalNumber::Result::Malformed) return ScpiError::SyntaxError;
  if (number.result == DecimalNumber::Result::OutOfRange) return ScpiError::DataOutOfRange;
  double value = number.value;
  if (!number.suffix.empty()) {
    const UnitSuffix* unit = nullptr;
    for (const UnitSuffix& s : kVoltSuffixes) {
      // Unit suffixes count only for volt parameters, so "5 MV" on an integer parameter is
      // InvalidSuffix, while "5 mV" on a volt parameter gives 0.005.
      if (c.parameter == Parameter::Volts && equalsIgnoringCase(number.suffix, s.name)) unit = &s;
    }
    if (unit == nullptr) return ScpiError::InvalidSuffix;
    value *= unit->factor;
  }
  if (c.parameter == Parameter::Integer) {
    // std::round rounds halfway cases away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    value = std::round(value);
  } else {
    // The library takes a 32-bit float: the range applies to that value.
    if (std::fabs(value) > FLT_MAX) return ScpiError::DataOutOfRange;
    value = static_cast<float>(value);
  }
  // The range is checked after rounding or narrowing, so the stored value is exactly the one the
  // bounds accepted.
  if (!c.bounds.range->accepts(value)) return ScpiError::DataOutOfRange;
  r.number = value;
  return std::nullopt;
}

std::optional<ScpiError> convertParameter(const Command& c,
                                          const std::vector<std::string_view>& parameters,
                                          Request& r) {
  if (c.parameter == Parameter::None) {
    return parameters.empty() ? std::nullopt : std::optional(ScpiError::ParameterNotAllowed);
  }
  if (parameters.empty()) return ScpiError::MissingParameter;
  if (parameters.size() > 1) return ScpiError::ParameterNotAllowed;
  const std::string_view text = parameters.front();
  if (c.parameter != Parameter::Choice) return convertNumber(c, text, r);
  for (const Choice& choice : c.choices) {
    if (namesMnemonic(text, choice.mnemonic)) {
      r.choice = choice.value;
      return std::nullopt;
    }
  }
  return ScpiError::InvalidCharacterData;
}

// A failed library call: its name and the adapter's two texts go into the
// queue, then the adapter's buffers are flushed (a failed flush is reported
// the same way).
void reportHardwareError(Client& client, const char* call) {
  ++counters().adapterFailures;
  reportAndFlush(call, [&client](const char* failed, const AdapterTexts& texts) {
    client.report(ScpiError::HardwareError,
                  std::string(failed) + ": " + texts.error + "; " + texts.io);
  });
}

// The server's command table, compiled once.
const HeaderMatcher& commands() {
  // The function-local static builds the matcher on the first call only, and C++ makes that
  // initialisation happen once even with concurrent callers.
  static const HeaderMatcher matcher(commandTable());
  return matcher;
}

}  // namespace

std::optional<std::string> executeLine(Client& client, std::string_view line) {
  const std::vector<std::string_view> units = splitUnits(line);
  // A line of blanks alone is no command.
  if (units.size() == 1 && units.front().find_first_not_of(" \t") == std::string_view::npos) {
    return std::nullopt;
  }
  std::optional<std::string> replies;
  std::vector<HeaderNode> prefix;
  for (const std::string_view text : units) {
    // Every unit is counted, including units that later fail.
    ++counters().commands;
    const UnitSyntax syntax = parseUnit(text);
    if (syntax.error) {
      client.report(*syntax.error);
      continue;
    }
    HeaderMatch match = commands().match(syntax.unit, prefix);
    if (match.command == nullptr) {
      client.report(*match.error);
      continue;
    }
    if (!syntax.unit.common) {
      // Dropping the last node leaves the parent. After ":SOUR:VOLT 1", a following "CURR 2" is
      // tried as ":SOUR:CURR" first. Common commands leave the prefix as it was.
      match.path.pop_back();
      prefix = std::move(match.path);
    }
    Request request{client, match.channel};
    if (const auto error = convertParameter(*match.command, syntax.unit.parameters, request)) {
      client.report(*error);
      continue;
    }
    // The command reaches the module in the connection's slot, and no other.
    if (match.command->target == Target::Module) {
      // Any non-zero status skips the action and is reported under the "Tarvish_SetSlot" name.
      if (const std::int32_t status = selectSlot(client.slot); status != 0) {
        reportHardwareError(client, "Tarvish_SetSlot");
        continue;
      }
    }
    match.command->action(request);
    if (request.failedCall != nullptr) reportHardwareError(client, request.failedCall);
    // Setters give no reply. A failed query also gives none unless its action set
    // replyDespiteFailure, and its error is queued either way.
    if (!syntax.unit.query || (request.failedCall != nullptr && !request.replyDespiteFailure)) {
      continue;
    }
    if (replies) {
      *replies += ';';
      *replies += request.reply;
    } else {
      // The first reply is moved in and later ones are appended after ';', so the replies keep the
      // order of their units.
      replies = std::move(request.reply);
    }
  }
  // Stays empty when no query of the line answered, which tells the caller to send nothing.
  return replies;
}

}  // namespace orvex::server
