// The nominal-mass isotope distribution of the formula in the TokenTable, computed level by
// level: level k holds the combinations in which k nuclei carry an isotope other than their
// element's first. The work tables belong to the caller and are allocated once; a
// computation allocates nothing.
#pragma once

#include <cstdint>

#include "engine/function_ref.h"
#include "engine/isotope_discovery_order.h"
#include "engine/isotope_level_stop.h"
#include "engine/isotope_level_sums.h"
#include "engine/isotope_limits.h"
#include "engine/step_counter.h"
#include "engine/token_table.h"

namespace engine {

// An element entry of the TokenTable as the engine reads it, with its state in the combination
// being evaluated. Probabilities are kept as logarithms per entry: the literal products
// overflow and underflow from a few thousand nuclei of one element on.
struct IsotopeEntry {
    int32_t firstNucleus;
    int32_t nuclei;                                 // n
    int32_t isotopes;                               // m
    int32_t massNumber[MaxIsotopesPerElement + 1];  // by isotope number 1 ... m
    double logAbundance[MaxIsotopesPerElement + 1];
    double raiseFactor[MaxIsotopesPerElement + 1];  // by i: a_{i+1} / a_i
    int32_t substituted;                            // s: its first s nuclei carry isotopes 2 ... m
    int32_t carrying[MaxIsotopesPerElement + 1];    // h_i: nuclei that carry isotope i
    double logPlacement;    // log of n!/(n-s)! * a_1^(n-s), fixed within a placement
    double logWeight;       // log of the entry's share of the probability
    int32_t mass;           // the entry's share of the mass number
    double firstLogWeight;  // the two above in the placement's first assignment
    int32_t firstMass;
    // logPlacement and firstLogWeight by s, for the s whose bit is set in firstLogsKnown
    static constexpr int32_t RememberedFirstLogs = 64;
    struct FirstLogs {
        double placement;
        double weight;
    } firstLogs[RememberedFirstLogs];
    uint64_t firstLogsKnown;
};

// Derived from the TokenTable when a computation starts, and kept beside the tables so that a
// computation allocates nothing.
struct IsotopeWork {
    IsotopeEntry entries[TokenTableSize];
    int32_t entryCount;
    int32_t totalNuclei;               // of the formula the computation started from
    int32_t eligible[TokenTableSize];  // entries with m > 1, in table order
    int32_t eligibleCount;
    int32_t eligibleNuclei;
    int32_t wheels[TokenTableSize];  // entries that turn in the current placement
    int32_t wheelCount;
    // By mass number modulo the size: the computation's generation in the high 16 bits and
    // peak number + 1 in the low ones; a slot of another generation is free, so a new
    // computation starts with an empty index without clearing it. Masses that lie within the
    // size of each other never collide; the others probe on.
    static constexpr int32_t PeakIndexSize = 2048;
    uint32_t peakIndex[PeakIndexSize] = {};
    uint32_t peakGeneration = 0;  // shifted into place
    // Filled on demand up to the largest count seen so far; the values never change.
    double logInteger[MaxNuclei + 1];
    double logFactorial[MaxNuclei + 1];
    int32_t logCount = 0;
    bool peaksOverflowed;  // a further mass number found no slot
    // A combination is significant above this share of the largest peak, in percent. Tests
    // move it to put a level between the bounds of the level stop on purpose.
    double thresholdPercent = 0.001;
    // The first levels are enumerated while their combinations (and passes over the nuclei)
    // add up to no more than this; tests set 0 to sum every level.
    double enumeratedCombinations = 1500.0;
};

// The work tables. While a level is enumerated, IsotopeChoice holds the isotope number
// (1 ... m) of every nucleus of an entry with more than two isotopes (the counts say the rest);
// after the finishing step, slot i holds the relative intensity of peak i.
struct IsotopeTables {
    int32_t IsotopeChoice[MaxNuclei];
    int32_t peakMass[MaxPeaks];        // PeakTable: mass numbers in discovery order
    double peakProbability[MaxPeaks];  // PeakTable: fractions; percents once finished
    int32_t peakCount;
    double runningMaximum;  // the largest peak probability found so far
    IsotopeWork work;
    LevelSumWork sums;
    SumPeaks sumPeaks;
    DiscoveryOrderWork order;
    OrderEntry orderEntries[MaxOrderEntries];
    int32_t newOffsets[MaxPeaks];
};

// The finished peaks, read from the tables: for peak i its mass number, its percent and its
// relative intensity (0 ... 100). masses and intensities hold PeakEndMarker after the last peak.
struct IsotopeResult {
    const int32_t* masses;
    const double* percents;
    const int32_t* intensities;
};

inline IsotopeResult ResultOf(const IsotopeTables& tables) {
    return {tables.peakMass, tables.peakProbability, tables.IsotopeChoice};
}

// The share (0 ... 1) of the formula's whole distribution that the peaks of a finished result
// hold; 1 for a formula without isotope data. The level stop looks at single combinations, so
// a formula of many nuclei of several elements with abundant second isotopes can end while the
// levels not computed hold much of it.
double FoundShare(const FormulaTables& formula, const IsotopeResult& result);

enum class IsotopeOutcome {
    Finished,     // a complete IsotopeResult is ready
    Refused,      // more than MaxNuclei nuclei: nothing computed, the tables untouched
    Stopped,      // STOP was noticed; a valid (shortened) result only if the finishing step ran
    TooManyPeaks  // a further distinct mass number had no slot left: no valid result
};

using StopHook = FunctionRef<bool()>;
using ProgressHook = FunctionRef<void(int32_t level, int32_t nuclei)>;
using PeakHook = FunctionRef<void(int32_t peak)>;  // once per finished peak of mass > 0

// The outcome, and whether the finishing step ran: that makes the tables an IsotopeResult, a
// shortened one when STOP ended the step (outcome Stopped).
struct IsotopeRun {
    IsotopeOutcome outcome;
    bool finishingRan;
};

// Runs a whole computation over formula's TokenTable; CountNuclei must have been called.
// The hooks are references: pass the callables straight into the call.
IsotopeRun ComputeIsotopeDistribution(const FormulaTables& formula, IsotopeTables& tables,
                                      StopHook stopRequested, ProgressHook progress,
                                      PeakHook peakFinished, PumpHook pump);

// False when STOP ended it before the last peak.
bool FinishIsotopeResult(IsotopeTables& tables, StopHook stopRequested, PeakHook peakFinished,
                         PumpHook pump);

// How one way of computing the levels takes part in the course that every computation follows:
// a step and a look at STOP before the start and between the levels, levels 0 and 1, then
// levels 2, 3, ... while the one before had a significant combination, the finishing step.
struct LevelRunner {
    FunctionRef<void()> start;           // reads the TokenTable and empties the PeakTable
    FunctionRef<bool(int32_t k)> level;  // had a significant combination (ignored for 0, 1)
    FunctionRef<bool()> overflowed;      // a further mass number had no slot
    FunctionRef<void()> levelsDone;      // after the last level, before the finishing step
};

IsotopeRun RunLevels(const FormulaTables& formula, IsotopeTables& tables, const LevelRunner& runner,
                     StopHook stopRequested, ProgressHook progress, PeakHook peakFinished,
                     PumpHook pump);

}  // namespace engine
