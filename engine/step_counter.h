// The steps of a long computation, and the pump that every 16th of them calls so that the window
// repaints and STOP can be pressed. The caller hands the pump in with each computation.
#pragma once

#include <cstdint>

#include "engine/function_ref.h"

namespace engine {

// Processes the window messages that wait; a caller without a window passes one that does nothing.
using PumpHook = FunctionRef<void()>;

// The program's one counter, never reset, so that the rhythm of pumping runs on from one
// calculation into the next; only the engine takes steps, the caller gives the pump.
// Both are defined in isotope_distribution.cpp, beside the levels that take most of the steps.
extern int32_t StepCounter;
void TakeStep(PumpHook pump);

}  // namespace engine
