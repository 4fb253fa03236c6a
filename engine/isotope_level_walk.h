// The combinations of one placement evaluated one by one in the enumeration's order, for a
// band level whose bounds could not decide the placement as a whole. Each evaluation is a
// step, as in the enumeration, so the window keeps repainting while it runs.
#pragma once

#include <cstdint>

#include "engine/isotope_level_stop.h"
#include "engine/isotope_level_sums.h"

namespace engine {

// The running sums and their maximum, in stored values, as the band procedure carries them.
struct RunningPeaks {
    double* sums;
    double maximum;
    double thresholdPercent;
};

// Walks the placement peaks.placement; true at the first significant combination.
bool WalkPlacement(const LevelSumWork& sums, SumPeaks& peaks, RunningPeaks& running);

}  // namespace engine
