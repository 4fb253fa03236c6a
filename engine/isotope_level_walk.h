// The combinations of one placement in the enumeration's order, for a band level whose bounds
// could not decide the placement as a whole. The order is a tree: the slowest wheel's
// smallest-value position first, each value upwards from the one just fixed, then its next
// position, down to the fastest wheel's x_1. Each node's sums and largest combination decide it
// as the placements above it are decided; only a node that stays undecided is descended, and
// only single combinations are evaluated, each a step as in the enumeration.
#pragma once

#include <cstdint>

#include "engine/isotope_level_stop.h"
#include "engine/isotope_level_sums.h"

namespace engine {

// Walks the placement peaks.placement; Significant at the first significant combination.
Verdict WalkPlacement(LevelSumWork& sums, SumPeaks& peaks, RunningPeaks& running, PumpHook pump);

}  // namespace engine
