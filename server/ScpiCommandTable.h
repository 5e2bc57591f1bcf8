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

struct Command {
  const char* pattern;
  Action action;
  Parameter parameter = Parameter::None;
  const limits::Range* range = nullptr;
  // What MIN and MAX stand for: the range's ends, or the module's nearest
  // step inside an open end.
  double minimum = 0;
  double maximum = 0;
  std::span<const Choice> choices = {};
  Target target = Target::Module;
};

std::span<const Command> commandTable();

// The short form of a mnemonic: its upper-case letters ("POSitive" -> "POS").
std::string shortForm(const char* mnemonic);

}  // namespace orvex::server
