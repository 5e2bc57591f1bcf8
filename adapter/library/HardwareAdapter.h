// The adapter of a process whose TARVISH_I2C_BUS is set: the front over the
// hardware backend of this build, or, in a build without one, over a backend
// whose open fails and says why. Built once and kept for the life of the
// process. The build files choose the definition.
#pragma once

#include <string>

#include "Adapter.h"
#include "FrontEnvironment.h"
#include "Trace.h"

namespace tarvish {

Adapter& hardwareAdapter(const FrontEnvironment& front, Trace trace, const Report& report);

}  // namespace tarvish
