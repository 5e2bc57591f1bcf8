// How the programs report a failed adapter or device call and recover from
// it: the adapter's two error texts, and the flush of its buffers.
#pragma once

#include <functional>
#include <string>

namespace orvex {

// Which optional lines the programs print: debug mode adds the start-up steps,
// quiet mode leaves out the progress messages. Debug mode wins.
struct OutputModes {
  bool debug = false;
  bool quiet = false;
};

// The adapter's error text and I/O error text, fetched now. Each is copied
// before the next one is fetched: a text is valid only until the next call.
struct AdapterTexts {
  std::string error;
  std::string io;
};
AdapterTexts fetchAdapterTexts();

// Receives a failed call's name and the adapter's texts, fetched right
// after the failure.
using FailureReport = std::function<void(const char* call, const AdapterTexts& texts)>;

// Empties the adapter's buffers. When that fails, report receives
// "Tarvish_Flush_LPT" and the adapter's texts. Returns whether it worked.
bool flushAdapter(const FailureReport& report);

// A failed call's recovery: report receives the call and the adapter's
// texts, then the adapter's buffers are emptied (a failed flush goes to
// report the same way). No retry, and no second flush.
void reportAndFlush(const char* call, const FailureReport& report);

// "Error at <label>: <error text>, I/O Error Message: <I/O error text>" on
// standard output.
void PrintError(const char* label);

// Empties the adapter's buffers and says so according to the output mode.
void FlushBuffers(const OutputModes& modes);

}  // namespace orvex
