/*
 * Looks up an error's standard text by a linear search of kErrors, the first matching row winning;
 * an error that has no row, NoError among them, gets "Unknown error".
 */
#include "ScpiError.h"

namespace orvex::server {

namespace {

struct ErrorRow {
  ScpiError error;
  const char* text;
};

// The texts stand apart from the codes, which come from the enum, so a new error needs a row here
// as well to get its text.
constexpr ErrorRow kErrors[] = {
    {ScpiError::CommandError, "Command error"},
    {ScpiError::SyntaxError, "Syntax error"},
    {ScpiError::ParameterNotAllowed, "Parameter not allowed"},
    {ScpiError::MissingParameter, "Missing parameter"},
    {ScpiError::UndefinedHeader, "Undefined header"},
    {ScpiError::HeaderSuffixOutOfRange, "Header suffix out of range"},
    {ScpiError::InvalidSuffix, "Invalid suffix"},
    {ScpiError::InvalidCharacterData, "Invalid character data"},
    {ScpiError::DataOutOfRange, "Data out of range"},
    {ScpiError::HardwareError, "Hardware error"},
    {ScpiError::QueueOverflow, "Queue overflow"},
    {ScpiError::InputBufferOverrun, "Input buffer overrun"},
};

}  // namespace

const char* errorText(ScpiError error) {
  for (const ErrorRow& row : kErrors) {
    if (row.error == error) return row.text;
  }
  return "Unknown error";
}

}  // namespace orvex::server
