/*
 * Sleeps for the nominal length less the carried lateness, then updates the carry from the
 * measured time.
 */
#include "Pacer.h"

#include <algorithm>

namespace orvex::console {

void Pacer::pause(MicrosecondClock& clock) {
  const std::int64_t aim = std::max<std::int64_t>(0, nominalUs_ - carriedUs_);
  const std::int64_t start = clock.nowUs();
  clock.sleepUs(aim);
  const std::int64_t took = clock.nowUs() - start;
  // Example: nominal 100000 us, carried 0 and took 103000 give a carry of 3000, so the next pause
  // aims at 97000.
  carriedUs_ = std::clamp(carriedUs_ + took - nominalUs_, -nominalUs_, nominalUs_);
}

}  // namespace orvex::console
