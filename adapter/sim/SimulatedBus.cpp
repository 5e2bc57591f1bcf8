/*
 * Builds the failure reported for a transfer to a slot where no module answers.
 */
#include "SimulatedBus.h"

#include <string>

namespace tarvish::sim {

Outcome noAcknowledge(std::uint8_t slot) {
  return failure(kNoAcknowledge, "No acknowledge from slot " + std::to_string(slot),
                 "I2C address not acknowledged");
}

}  // namespace tarvish::sim
