// The nominal-mass isotope distribution of the formula in the TokenTable, computed level by
// level: level k holds the combinations in which k nuclei carry an isotope other than their
// element's first. The work tables belong to the caller and are allocated once; a
// computation allocates nothing.
#pragma once

#include <cstdint>

#include "engine/function_ref.h"

namespace engine {

inline constexpr int32_t MaxNuclei = 15000;
inline constexpr int32_t MaxPeaks = 1000;  // one slot stays free for the end marker

// The work tables. While a computation runs, IsotopeChoice holds the isotope number (1 ... m)
// of every nucleus; after the finishing step, slot i holds the relative intensity of peak i.
struct IsotopeTables {
    int32_t IsotopeChoice[MaxNuclei];
    int32_t peakMass[MaxPeaks];        // PeakTable: mass numbers in discovery order
    double peakProbability[MaxPeaks];  // PeakTable: fractions; percents once finished
    int32_t peakCount;
    double runningMaximum;  // the largest peak probability found so far
};

// The finished peaks, read from the tables: for peak i its mass number, its percent and its
// relative intensity (0 ... 100). masses and intensities hold -1 after the last peak.
struct IsotopeResult {
    const int32_t* masses;
    const double* percents;
    const int32_t* intensities;
};

inline IsotopeResult ResultOf(const IsotopeTables& tables) {
    return {tables.peakMass, tables.peakProbability, tables.IsotopeChoice};
}

enum class IsotopeOutcome {
    Finished,     // a complete IsotopeResult is ready
    Refused,      // more than MaxNuclei nuclei: nothing computed, the tables untouched
    Stopped,      // STOP was noticed; a valid (shortened) result only if the finishing step ran
    TooManyPeaks  // a further distinct mass number had no slot left: no valid result
};

using StopHook = FunctionRef<bool()>;
using ProgressHook = FunctionRef<void(int32_t level, int32_t nuclei)>;
using PeakHook = FunctionRef<void(int32_t peak)>;  // once per finished peak of mass > 0

// Whether the finishing step ran, which is what makes the tables an IsotopeResult.
struct IsotopeRun {
    IsotopeOutcome outcome;
    bool finished;
};

// Runs a whole computation over the TokenTable; CountNuclei must have been called.
// The hooks are references: pass the callables straight into the call.
IsotopeRun ComputeIsotopeDistribution(IsotopeTables& tables, StopHook stopRequested,
                                      ProgressHook progress, PeakHook peakFinished);

// The steps of a computation, in the terms of the algorithm, for tests and benchmarks.
bool EvaluateCombination(IsotopeTables& tables);
int EvaluateLevel(IsotopeTables& tables, int32_t k);  // 1 significant, 0 none, -1 impossible
// False when STOP ended it before the last peak.
bool FinishIsotopeResult(IsotopeTables& tables, StopHook stopRequested, PeakHook peakFinished);

// Counts every step of a long computation, across calculations; every 16th step calls the
// installed pump, so that the window repaints and STOP can be pressed. The engine and the
// Calculate command both take steps.
extern int32_t StepCounter;
using PumpHook = void (*)();
void InstallPumpMessages(PumpHook pump);  // nullptr: steps pump nothing (the default)
void TakeStep();

}  // namespace engine
