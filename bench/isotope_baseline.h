// The isotope distribution computed literally as the algorithm is written: one pass over every
// nucleus per combination in plain double products, a linear search of the peaks. It is the
// yardstick for the engine, in the benchmarks for speed and in the tests for the result. Its
// products overflow from a few thousand nuclei of one element on, as the literal ones do.
#pragma once

#include "engine/isotope_distribution.h"

namespace baseline {

// The engine's outcomes and hooks, with the same steps; the tables' work part is not used.
engine::IsotopeRun ComputeAsWritten(engine::IsotopeTables& tables, engine::StopHook stopRequested,
                                    engine::ProgressHook progress, engine::PeakHook peakFinished);

}  // namespace baseline
