#include "AdapterReport.h"

#include <cstdio>

#include "AdapterCalls.h"
#include "Tarvish.h"

namespace orvex {

namespace {

std::string adapterText(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

AdapterTexts fetchAdapterTexts() {
  AdapterTexts texts;
  texts.io = adapterText(adapter::ioErrorMessage());
  texts.error = adapterText(adapter::errorMessage());
  return texts;
}

void PrintError(const char* label) {
  const AdapterTexts texts = fetchAdapterTexts();
  std::printf("Error at %s: %s, I/O Error Message: %s\n", label, texts.error.c_str(),
              texts.io.c_str());
}

void FlushBuffers(const OutputModes& modes) {
  if (modes.debug) std::printf("Flushing communication buffers of the Tarvish adapter...\n");
  if (adapter::flushLpt() != 0) {
    PrintError("Tarvish_Flush_LPT");
    return;
  }
  if (modes.debug) {
    std::printf("Communication buffers of the Tarvish adapter were flushed\n");
  } else if (!modes.quiet) {
    std::printf("Buffers flushed\n");
  }
}

}  // namespace orvex
