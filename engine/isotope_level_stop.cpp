#include "engine/isotope_level_stop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/isotope_level_walk.h"

namespace engine {
namespace {

struct Band {
    LevelSumWork& sums;
    SumPeaks& peaks;
    RunningPeaks running;
    PumpHook pump;
};

// A probability given by its log, as a stored value of the PeakTable.
double StoredFromLog(const SumPeaks& peaks, double log) {
    return std::exp(log - peaks.scale * std::log(2.0));
}

// The children of the prefix node (s of entries before j fixed, r nuclei left), in the
// enumeration's order: s_j from the largest down.
Verdict Descend(Band& band, int32_t j, int32_t r, const SumSlice& prefix, double prefixBest) {
    LevelSumWork& sums = band.sums;
    const SumEntry& entry = sums.entries[j];
    const SuffixTables& suffixes = TableSuffixes(sums, j + 1);
    const bool last = j + 1 == sums.entryCount;
    const int32_t from = std::min(entry.nuclei, r);
    const int32_t to = std::max(0, r - entry.laterNuclei);
    for (int32_t s = from; s >= to; --s) {
        const int32_t termIndex = SliceIndex(s, j);
        const SumSlice& term = sums.term[termIndex];
        const int32_t restIndex = last ? -1 : SliceIndex(r - s, j + 1);
        if (term.len == 0 || (!last && suffixes.slice[restIndex].len == 0)) {
            continue;
        }
        const int32_t mark = sums.used;
        SumSlice withTerm;
        SumSlice node;
        if (!MultiplySlices(sums, prefix, term, withTerm) ||
            (!last && !MultiplySlices(sums, withTerm, suffixes.slice[restIndex], node))) {
            sums.used = mark;
            return Verdict::Significant;  // no room to decide: never claim a stop
        }
        if (last) {
            node = withTerm;
        }
        const double withTermBest = prefixBest + sums.termBest[termIndex];
        const double best = StoredFromLog(
            band.peaks, withTermBest + (last ? 0.0 : suffixes.best[restIndex]) + sums.fixedLog);
        const double factor = StoredFactor(sums, band.peaks, node);
        band.peaks.placement[j] = s;
        Verdict verdict = Verdict::None;
        if (best <= band.running.threshold * band.running.maximum * (1.0 - StopMargin)) {
            AddToRunning(band.sums, band.peaks, band.running, node, factor);
        } else if (best > band.running.threshold *
                              MaximumWith(band.sums, band.peaks, band.running, node, factor) *
                              (1.0 + StopMargin)) {
            verdict = Verdict::Significant;
        } else if (!last) {
            verdict = Descend(band, j + 1, r - s, withTerm, withTermBest);
        } else {
            ++band.peaks.walkedPlacements;
            verdict = WalkPlacement(sums, band.peaks, band.running, band.pump);
        }
        band.peaks.placement[j] = 0;
        sums.used = mark;
        if (verdict == Verdict::Significant) {
            return verdict;
        }
    }
    return Verdict::None;
}

}  // namespace

double MaximumWith(const LevelSumWork& sums, const SumPeaks& peaks, const RunningPeaks& running,
                   const SumSlice& slice, double factor) {
    double maximum = running.maximum;
    const double* c = sums.coefficient + slice.start;
    for (int32_t i = 0; i < slice.len; ++i) {
        // An offset without a peak gives PeakOf -1, so the zero test also keeps the index in
        // range.
        if (c[i] != 0.0) {
            maximum = std::max(maximum, running.sums[PeakOf(peaks, slice.lo + i)] + c[i] * factor);
        }
    }
    return maximum;
}

void AddToRunning(const LevelSumWork& sums, const SumPeaks& peaks, RunningPeaks& running,
                  const SumSlice& slice, double factor) {
    const double* c = sums.coefficient + slice.start;
    for (int32_t i = 0; i < slice.len; ++i) {
        if (c[i] == 0.0) {
            continue;  // an offset between masses, or one that every product left below range
        }
        double& sum = running.sums[PeakOf(peaks, slice.lo + i)];
        sum += c[i] * factor;
        if (!(running.maximum >= sum)) {
            running.maximum = sum;
        }
    }
}

void ClearPeakOffsets(SumPeaks& peaks) {
    if (peaks.setCount < 0 || peaks.setCount > MaxPeaks) {
        std::memset(peaks.peakOfOffset, 0, sizeof peaks.peakOfOffset);
    } else {
        for (int32_t i = 0; i < peaks.setCount; ++i) {
            peaks.peakOfOffset[peaks.setOffsets[i]] = 0;
        }
    }
    peaks.setCount = 0;
}

double StoredFactor(const LevelSumWork& sums, const SumPeaks& peaks, const SumSlice& slice) {
    // The exponents are summed before ldexp applies them: -300 and -900 with scale -1190 leave
    // 2^-10, though 2^-1200 itself would be zero.
    return std::ldexp(sums.fixedMantissa,
                      slice.exponent + sums.fixedMantissaExponent - peaks.scale);
}

bool DecideLevel(LevelSumWork& sums, SumPeaks& peaks, const PeakState& state, int32_t k,
                 PumpHook pump) {
    peaks.walked = 0;
    const double threshold = state.thresholdPercent / 100.0;
    const SumSlice level = LevelSum(sums, k);
    const double best = StoredFromLog(peaks, LevelBestLog(sums, k));
    if (best <= threshold * state.maximum * (1.0 - StopMargin)) {
        return false;
    }
    const double factor = StoredFactor(sums, peaks, level);
    double after = state.maximum;
    const double* c = sums.coefficient + level.start;
    for (int32_t i = 0; i < level.len; ++i) {
        if (c[i] != 0.0) {
            after = std::max(after, state.probability[PeakOf(peaks, level.lo + i)] + c[i] * factor);
        }
    }
    if (best > threshold * after * (1.0 + StopMargin)) {
        return true;
    }
    ++peaks.bandLevels;
    if (!BuildTableSuffixes(sums, k + 1)) {
        return true;  // no room to decide: never claim a stop
    }
    std::memcpy(peaks.running, state.probability,
                sizeof(double) * static_cast<size_t>(state.count));
    Band band{sums, peaks, {peaks.running, state.maximum, state.thresholdPercent, threshold}, pump};
    const int32_t mark = sums.used;
    SumSlice unit;
    if (ScratchAlloc(sums, 1, unit.start) == nullptr) {
        return true;
    }
    sums.coefficient[unit.start] = 1.0;
    unit.lo = 0;
    unit.len = 1;
    unit.exponent = 0;
    std::fill(peaks.placement, peaks.placement + sums.entryCount, 0);
    const Verdict verdict = Descend(band, 0, k, unit, 0.0);
    sums.used = mark;
    return verdict == Verdict::Significant;
}

}  // namespace engine
