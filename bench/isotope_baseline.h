// The isotope distribution computed literally as the algorithm is written: one pass over every
// nucleus per combination in plain double products, a linear search of the peaks. It is the
// yardstick for the engine, in the benchmarks for speed and in the tests for the result. Its
// products overflow from a few thousand nuclei of one element on, as the literal ones do.
#pragma once

#include "engine/isotope_distribution.h"

namespace baseline {

using EvaluationTrace = engine::FunctionRef<void(int32_t mass, double p)>;
using LevelTrace = engine::FunctionRef<void(int32_t k, int outcome)>;

// What the tests vary to reach every part of the algorithm; the defaults are the algorithm.
struct LiteralOptions {
    // When > 0, levels 2 ... forceLevels run whatever their significance, and no level after
    // them (an impossible level or k = N still ends the loop earlier).
    int32_t forceLevels = 0;
    // A combination is significant when p / runningMaximum * 100 exceeds it.
    double thresholdPercent = 0.001;
    // Called for every combination evaluated, in order, with its mass number and its own p.
    EvaluationTrace* trace = nullptr;
    // Called after each level k >= 2 with EvaluateLevel's result (1, 0 or -1).
    LevelTrace* levelTrace = nullptr;
};

// The engine's outcomes and hooks, with the same steps; the tables' work part is not used.
engine::IsotopeRun ComputeAsWritten(const engine::FormulaTables& formula,
                                    engine::IsotopeTables& tables, engine::StopHook stopRequested,
                                    engine::ProgressHook progress, engine::PeakHook peakFinished,
                                    engine::PumpHook pump, const LiteralOptions& options = {});

}  // namespace baseline
