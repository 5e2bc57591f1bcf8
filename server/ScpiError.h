// The SCPI errors the server reports, with their standard codes and texts.
#pragma once

namespace orvex::server {

enum class ScpiError {
  CommandError = -100,
  SyntaxError = -102,
  ParameterNotAllowed = -108,
  MissingParameter = -109,
  UndefinedHeader = -113,
  HeaderSuffixOutOfRange = -114,
  InvalidSuffix = -131,
  InvalidCharacterData = -141,
  DataOutOfRange = -222,
  HardwareError = -240,
  QueueOverflow = -350,
  InputBufferOverrun = -363,
};

inline int errorCode(ScpiError error) { return static_cast<int>(error); }

// The standard text of an error, e.g. "Data out of range".
const char* errorText(ScpiError error);

}  // namespace orvex::server
