/*
 * Collects the adapter's two error texts and flushes its buffers, handing any failure to a
 * FailureReport. PrintError and FlushBuffers use printReport, which prints the failure.
 */
#include "AdapterReport.h"

#include <cstdio>

#include "AdapterCalls.h"
#include "Tarvish.h"

namespace orvex {

namespace {

// A null text becomes an empty string, so a report can always print it.
std::string adapterText(const char* text) { return text != nullptr ? text : ""; }

void printReport(const char* label, const AdapterTexts& texts) {
  std::printf("Error at %s: %s, I/O Error Message: %s\n", label, texts.error.c_str(),
              texts.io.c_str());
}

}  // namespace

AdapterTexts fetchAdapterTexts() {
  AdapterTexts texts;
  texts.io = adapterText(adapter::ioErrorMessage());
  texts.error = adapterText(adapter::errorMessage());
  return texts;
}

bool flushAdapter(const FailureReport& report) {
  if (adapter::flushLpt() == 0) return true;
  report("Tarvish_Flush_LPT", fetchAdapterTexts());
  return false;
}

void reportAndFlush(const char* call, const FailureReport& report) {
  report(call, fetchAdapterTexts());
  // The flush result is dropped because a failed flush has already gone to report.
  flushAdapter(report);
}

void PrintError(const char* label) { printReport(label, fetchAdapterTexts()); }

void FlushBuffers(const OutputModes& modes) {
  if (modes.debug) std::printf("Flushing communication buffers of the Tarvish adapter...\n");
  // A failed flush is printed by printReport, and no success line follows it.
  if (!flushAdapter(printReport)) return;
  if (modes.debug) {
    std::printf("Communication buffers of the Tarvish adapter were flushed\n");
  } else if (!modes.quiet) {
    std::printf("Buffers flushed\n");
  }
}

}  // namespace orvex
