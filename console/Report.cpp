#include "Report.h"

namespace orvex::console {

void FlushBuffers(const Context& ctx) { orvex::FlushBuffers(ctx.modes); }

void reportFailure(const Context& ctx, const char* label) {
  PrintError(label);
  FlushBuffers(ctx);
}

}  // namespace orvex::console
