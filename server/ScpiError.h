// The SCPI errors the server reports, each with its standard code and text
// in one row of one table.
#pragma once

namespace orvex::server {

// X(name, code, text) for each error; "No error" is what an empty error
// queue answers.
#define ORVEX_SCPI_ERRORS(X)                                    \
  X(NoError, 0, "No error")                                     \
  X(CommandError, -100, "Command error")                        \
  X(SyntaxError, -102, "Syntax error")                          \
  X(ParameterNotAllowed, -108, "Parameter not allowed")         \
  X(MissingParameter, -109, "Missing parameter")                \
  X(UndefinedHeader, -113, "Undefined header")                  \
  X(HeaderSuffixOutOfRange, -114, "Header suffix out of range") \
  X(InvalidSuffix, -131, "Invalid suffix")                      \
  X(InvalidCharacterData, -141, "Invalid character data")       \
  X(DataOutOfRange, -222, "Data out of range")                  \
  X(HardwareError, -240, "Hardware error")                      \
  X(QueueOverflow, -350, "Queue overflow")                      \
  X(InputBufferOverrun, -363, "Input buffer overrun")

enum class ScpiError {
#define ORVEX_SCPI_ERROR_NAME(name, code, text) name = (code),
  ORVEX_SCPI_ERRORS(ORVEX_SCPI_ERROR_NAME)
#undef ORVEX_SCPI_ERROR_NAME
};

constexpr int errorCode(ScpiError error) { return static_cast<int>(error); }

// The standard text of an error, e.g. "Data out of range".
constexpr const char* errorText(ScpiError error) {
  switch (error) {
#define ORVEX_SCPI_ERROR_TEXT(name, code, text) \
  case ScpiError::name:                         \
    return text;
    ORVEX_SCPI_ERRORS(ORVEX_SCPI_ERROR_TEXT)
#undef ORVEX_SCPI_ERROR_TEXT
  }
  return "Unknown error";
}

}  // namespace orvex::server
