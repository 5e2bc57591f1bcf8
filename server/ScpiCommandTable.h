// The commands the server knows: one row per header pattern, with the kind of
// parameter it takes and the action that carries it out.
//
// A pattern is written as SCPI documents it: mnemonics in their long form
// with the short form in upper case, an optional node in brackets, '#' for
// the channel suffix <n>, and a trailing '?' for a query.
#pragma once

#include <span>

#include "Limits.h"
#include "Request.h"

namespace orvex::server {

enum class Parameter {
  None,
  Real,     // a decimal number
  Volts,    // a decimal number, also with the suffix V or MV
  Integer,  // a decimal number, rounded to the nearest integer
  Choice,   // one of the row's character mnemonics
};

struct Choice {
  const char* mnemonic;  // long form, short form in upper case
  int value;
};

using Action = void (*)(Request&);

// What a command works on: the module in the connection's slot (which the
// executor selects first), or only the connection's own state.
enum class Target { Module, Connection };

// A numeric parameter's range, and what MIN and MAX stand for: a closed end
// itself, an open end the module's nearest step inside it, which is the one
// number a row writes out.
struct Bounds {
  const limits::Range* range = nullptr;
  double minimum = 0;
  double maximum = 0;
};

// Stops the compilation of a table whose row gives a step for a closed end,
// none for an open one, or one outside its range.
inline void openEndNeedsItsStep() {}

constexpr double closedEnd(double end, limits::Bound bound) {
  if (bound != limits::Bound::Inclusive) openEndNeedsItsStep();
  return end;
}

constexpr double openEnd(double step, limits::Bound bound, const limits::Range& range) {
  if (bound != limits::Bound::Exclusive || !range.accepts(step)) openEndNeedsItsStep();
  return step;
}

// A range with both ends closed.
constexpr Bounds closed(const limits::Range& range) {
  return {&range, closedEnd(range.lowest, range.lowBound),
          closedEnd(range.highest, range.highBound)};
}

// A range open above, with the module's highest step inside it.
constexpr Bounds openAbove(const limits::Range& range, double highestStep) {
  return {&range, closedEnd(range.lowest, range.lowBound),
          openEnd(highestStep, range.highBound, range)};
}

// A range open below, with the module's lowest step inside it.
constexpr Bounds openBelow(const limits::Range& range, double lowestStep) {
  return {&range, openEnd(lowestStep, range.lowBound, range),
          closedEnd(range.highest, range.highBound)};
}

struct Command {
  const char* pattern;
  Action action;
  Parameter parameter = Parameter::None;
  Bounds bounds = {};
  std::span<const Choice> choices = {};
  Target target = Target::Module;
};

std::span<const Command> commandTable();

}  // namespace orvex::server
