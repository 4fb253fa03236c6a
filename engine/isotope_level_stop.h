// Whether a level of the level algorithm has a significant combination, decided from its sums.
// A combination c is significant when p_c / R(c) * 100 exceeds the threshold, R(c) being the
// largest peak just after c was merged; R(c) lies between the largest peak before the level and
// the largest after it, so the level's largest combination decides almost every level. The
// rest, the band between the two bounds, follows the enumeration order down its tree of
// placement prefixes and walks single combinations only where a node's bounds cannot decide.
#pragma once

#include <cstdint>

#include "engine/isotope_level_sums.h"
#include "engine/isotope_limits.h"
#include "engine/step_counter.h"

namespace engine {

// Offsets of every level that fits the PeakTable: |d| <= 16 for every isotope of the table.
inline constexpr int32_t OffsetBias = 16 * MaxSumLevels;
inline constexpr int32_t OffsetWindow = 2 * OffsetBias + 1;

// The peaks as the level sums see them, and the band procedure's work.
struct SumPeaks {
    int16_t peakOfOffset[OffsetWindow];  // peak number + 1 by offset / step + OffsetBias
    int32_t setOffsets[MaxPeaks];        // where peakOfOffset is not 0, to clear it cheaply
    int32_t setCount = -1;     // -1 until the first clearing, which then clears the whole window
    int32_t scale;             // a probability is its stored value times 2^scale
    double running[MaxPeaks];  // the running peak sums inside a band level
    int32_t placement[MaxSumEntries];  // s of each entry, while the band procedure descends
    uint32_t walked;  // single combinations evaluated by the last decision, each a step
    // Since the tables were made, for the scans and tests that tell the ways a level is decided:
    int32_t bandLevels = 0;          // levels that the bounds alone could not decide
    int32_t walkedPlacements = 0;    // placements whose combinations were walked
    int32_t walkedCombinations = 0;  // single combinations evaluated there
};

struct PeakState {
    const double* probability;  // the PeakTable, stored values
    int32_t count;
    double maximum;  // the running maximum, stored value
    double thresholdPercent;
};

inline int32_t PeakOf(const SumPeaks& peaks, int32_t offset) {
    return peaks.peakOfOffset[offset + OffsetBias] - 1;
}

inline void SetPeakOffset(SumPeaks& peaks, int32_t offset, int32_t peak) {
    peaks.peakOfOffset[offset + OffsetBias] = static_cast<int16_t>(peak + 1);
    peaks.setOffsets[peaks.setCount++] = offset + OffsetBias;
}

// Forgets every peak; in tables that never held a computation the whole window is cleared.
void ClearPeakOffsets(SumPeaks& peaks);

// Sums by polynomial products and the enumeration's one-by-one sums differ by about 1e-13
// relative; a bound within this margin of the threshold is no decision.
inline constexpr double StopMargin = 1e-9;

// The running sums and their maximum, in stored values, as the band procedure carries them.
struct RunningPeaks {
    double* sums;
    double maximum;
    double thresholdPercent;
    double threshold;  // the same as a fraction
};

enum class Verdict { None, Significant };

// The running maximum if a node's sums (slice times factor) were added, and adding them.
double MaximumWith(const LevelSumWork& sums, const SumPeaks& peaks, const RunningPeaks& running,
                   const SumSlice& slice, double factor);
void AddToRunning(const LevelSumWork& sums, const SumPeaks& peaks, RunningPeaks& running,
                  const SumSlice& slice, double factor);

// The factor that turns a slice's coefficients into stored values of the PeakTable, the
// single-isotope entries' share included.
double StoredFactor(const LevelSumWork& sums, const SumPeaks& peaks, const SumSlice& slice);

// Whether some combination of level k >= 2 is significant. Every mass of the level must have
// its peak; the level's sums are not added yet.
bool DecideLevel(LevelSumWork& sums, SumPeaks& peaks, const PeakState& state, int32_t k,
                 PumpHook pump);

}  // namespace engine
