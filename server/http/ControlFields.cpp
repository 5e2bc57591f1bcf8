/*
 * Holds the control page's settings and readouts as constant tables. From a row it derives the
 * per-channel SCPI header and the out-of-range message. Rows are found by id with a linear search.
 * Headers mark the channel with '#'. A numeric row's message is built from its limits::Range
 * bounds and whether each bound is inclusive.
 */
#include "ControlFields.h"

#include <cstdio>

namespace orvex::server::http {

namespace {

using limits::Bound;

// Rows that list choices have a null range, which makes rangeMessage give the choose-from-the-list
// text.
constexpr FieldChoice kPolarities[] = {{"POS", "positive"}, {"NEG", "negative"}};
constexpr FieldChoice kModes[] = {
    {"OFF", "output off"}, {"DAMP", "maximum damping"}, {"CONT", "amplitude control"}};

// clang-format off
constexpr ControlField kFields[] = {
    {"gain", "amplification", "", "CHAN#:GAIN", true, &limits::kAmplification},
    {"polarity", "polarity", "", "CHAN#:POL", true, nullptr, false, kPolarities},
    {"offset", "offset", "V", "CHAN#:OFFS", true, &limits::kOffset},
    {"amplitude", "desired amplitude", "V", "CHAN#:AMPL", true, &limits::kAmplitude},
    {"mode", "operation mode", "", "CHAN#:MODE", true, nullptr, false, kModes},
    {"lpfBeta", "LPF Beta", "", "CHAN#:LPF:BETA", true, &limits::kFilterBeta, true},
    {"fltBeta", "amplitude LPF Beta", "", "CHAN#:FLT:BETA", true, &limits::kFilterBeta, true},
    {"hpfTau", "HPF tau", "", "CHAN#:HPF:TAU", true, &limits::kHpfTau, true},
    {"offsetRange", "offset range", "V", "OFFS:RANG", false, &limits::kOffsetRange},
};

constexpr ControlReadout kReadouts[] = {
    {"lpfFrequency", "LPF frequency", "Hz", "CHAN#:LPF:FREQ"},
    {"lpfDamping", "LPF damping", "", "CHAN#:LPF:DAMP"},
    {"fltFrequency", "amplitude LPF frequency", "Hz", "CHAN#:FLT:FREQ"},
    {"fltDamping", "amplitude LPF damping", "", "CHAN#:FLT:DAMP"},
    {"hpfFrequency", "HPF frequency", "Hz", "CHAN#:HPF:FREQ"},
};
// clang-format on

std::string bound(const char* inclusive, const char* exclusive, Bound kind, double value) {
  char number[32];
  // %g keeps bounds short: 10 rather than 10.000000, and 0.5 stays 0.5.
  std::snprintf(number, sizeof number, "%g", value);
  return std::string(kind == Bound::Inclusive ? inclusive : exclusive) + " " + number;
}

}  // namespace

std::span<const ControlField> controlFields() { return kFields; }
std::span<const ControlReadout> controlReadouts() { return kReadouts; }

const ControlField* findControlField(std::string_view id) {
  for (const ControlField& field : kFields) {
    // The string_view comparison compares the text, not the C string pointers.
    if (id == field.id) return &field;
  }
  return nullptr;
}

std::string headerFor(const char* header, unsigned channel) {
  std::string text = header;
  const std::size_t hash = text.find('#');
  // Only the first '#' is replaced, by the one-based channel number. OFFS:RANG has no '#' and
  // comes back unchanged.
  if (hash != std::string::npos) text.replace(hash, 1, std::to_string(channel + 1));
  return text;
}

std::string rangeMessage(const ControlField& field) {
  if (field.range == nullptr) return "Wrong value specified! Choose one of the listed values.";
  const limits::Range& r = *field.range;
  std::string text = "Wrong value specified! The " + std::string(field.label) + " must be " +
                     (field.whole ? "a whole number " : "") +
                     bound("at least", "greater than", r.lowBound, r.lowest) + " and " +
                     bound("at most", "lower than", r.highBound, r.highest);
  // The unit is appended only when it is not empty, giving e.g. "at most 10 V."
  if (*field.unit != '\0') text += std::string(" ") + field.unit;
  return text + ".";
}

}  // namespace orvex::server::http
