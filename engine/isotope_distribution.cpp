#include "engine/isotope_distribution.h"

#include <algorithm>
#include <cmath>

#include "engine/isotope_enumeration.h"
#include "engine/isotope_table.h"

namespace engine {

int32_t StepCounter = 0;

namespace {

// Level 0's log probability below which nothing is enumerated: the enumeration's probabilities
// are plain doubles, which leave the range below about 1e-308 (e^-709).
constexpr double SmallestEnumeratedLog = -600.0;

constexpr int32_t MaxCountedLevels = 64;  // beyond them no level is cheap

// The numbers of combinations of levels 0 ... degree - 1 (floating-point counts; huge ones
// stay huge): the coefficients of the product over the eligible entries of
// sum_s C(s + m - 2, m - 2) x^s, truncated.
void CountLevelCombinations(const IsotopeWork& work, double* ways, int32_t degree) {
    double multisets[MaxCountedLevels];
    ways[0] = 1.0;
    for (int32_t r = 1; r < degree; ++r) {
        ways[r] = 0.0;
    }
    for (int32_t position = 0; position < work.eligibleCount; ++position) {
        const IsotopeEntry& entry = work.entries[work.eligible[position]];
        const int32_t most = std::min(degree - 1, entry.nuclei);
        double m = 1.0;
        for (int32_t s = 1; s <= most; ++s) {
            m = m * (s + entry.isotopes - 2) / s;
            multisets[s] = m;
        }
        for (int32_t r = degree - 1; r >= 1; --r) {
            for (int32_t s = 1; s <= r && s <= most; ++s) {
                ways[r] += multisets[s] * ways[r - s];
            }
        }
    }
}

// Levels are enumerated while level 0 lies far from the double range and the work of the levels
// enumerated so far stays within work.enumeratedCombinations; beyond, the sums are cheaper,
// although they cost a start of their own. The work is counted in combinations: the enumeration
// costs about one pass over the nuclei per placement and little per further combination. Levels
// 0 and 1 are charged four such passes for each of their isotopes + 1 placements, a charge kept
// from before they took the entries' weights as they stand, which made them cheaper.
struct EnumerationBudget {
    bool inRange = true;
    bool everyLevel = false;  // the budget holds all of them: no need to count
    double spent = 0.0;
    double placements = 0.0;  // C(k + E - 1, k) bounds the placements of level k
    // Level combination counts, computed for twice the levels asked for at a time.
    double ways[MaxCountedLevels];
    int32_t counted = 0;

    EnumerationBudget() = default;
    explicit EnumerationBudget(const IsotopeWork& work) {
        double level0 = 0.0;
        int32_t isotopes = 0;
        for (int32_t e = 0; e < work.entryCount; ++e) {
            level0 += work.entries[e].nuclei * work.entries[e].logAbundance[1];
            isotopes += work.entries[e].isotopes - 1;
        }
        inRange = level0 >= SmallestEnumeratedLog;
        placements = work.eligibleCount;  // at level 1
        spent = (isotopes + 1.0) * work.totalNuclei / 8.0;
        everyLevel = inRange && spent + WholeEnumeration(work) <= work.enumeratedCombinations;
    }

    // What every level together can cost at most: all combinations of the formula, and the
    // placement bounds of all levels up to the eligible nuclei, sum_k C(k + E - 1, k).
    static double WholeEnumeration(const IsotopeWork& work) {
        double combinations = 1.0;  // the product of C(n + m - 1, m - 1)
        double placements = 1.0;    // C(K + E, E)
        for (int32_t position = 0; position < work.eligibleCount; ++position) {
            const IsotopeEntry& entry = work.entries[work.eligible[position]];
            for (int32_t i = 1; i < entry.isotopes; ++i) {
                combinations = combinations * (entry.nuclei + i) / i;
            }
            placements = placements * (work.eligibleNuclei + position + 1) / (position + 1);
        }
        return combinations + PlacementPasses(work, placements);
    }

    // One pass over the nuclei for each of `placements` placements, in combinations.
    static double PlacementPasses(const IsotopeWork& work, double placements) {
        return placements * work.totalNuclei / 32.0;
    }

    double LevelCombinationCount(const IsotopeWork& work, int32_t k) {
        if (k >= MaxCountedLevels) {
            return INFINITY;
        }
        if (k >= counted) {
            counted = std::min(2 * k + 2, MaxCountedLevels);
            CountLevelCombinations(work, ways, counted);
        }
        return ways[k];
    }

    bool Allows(const IsotopeWork& work, int32_t k) {
        if (work.eligibleCount == 0 || everyLevel) {
            return true;
        }
        if (k >= 2) {
            placements = placements * (work.eligibleCount - 1 + k) / k;
            spent += LevelCombinationCount(work, k) + PlacementPasses(work, placements);
        }
        return inRange && spent <= work.enumeratedCombinations;
    }
};

// Many steps at once: the counter advances as if each was taken, and the pump runs once when
// a multiple of 16 was passed. The sums take microseconds where the walk took a step for each
// combination.
void TakeSteps(uint32_t count, PumpHook pump) {
    const uint32_t before = static_cast<uint32_t>(StepCounter);
    const uint32_t after = before + count;
    StepCounter = static_cast<int32_t>(after);
    if (count >= 16 || (after & ~15u) != (before & ~15u)) {
        pump();
    }
}

// --- The levels by their sums -------------------------------------------------------------

struct SumRun {
    const FormulaTables& formula;
    IsotopeTables& tables;
    LevelSumWork& sums;
    SumPeaks& peaks;
    PumpHook pump;
    int32_t baseMass = 0;
    bool overflowed = false;
};

// The masses that level k meets first, in the order the enumeration meets them.
bool AppendPeaks(SumRun& run, int32_t k) {
    IsotopeTables& t = run.tables;
    int32_t* offsets = t.newOffsets;
    int32_t count = 1;
    offsets[0] = 0;
    if (k > 0 && run.sums.pair) {
        offsets[0] = PairOffset(run.sums, k);  // the level's one mass, new since it grows
    } else if (k > 0) {
        count = NewOffsetsOfLevel(t.order, k, offsets, MaxPeaks);
    }
    if (count < 0 || t.peakCount + count > MaxDistinctPeaks) {
        return false;  // more masses than the PeakTable holds, or than the order's tables
    }
    for (int32_t i = 0; i < count; ++i) {
        const int32_t offset = offsets[i] / run.sums.step;
        if (offset < -OffsetBias || offset > OffsetBias) {
            return false;
        }
        t.peakMass[t.peakCount] = run.baseMass + offset * run.sums.step;
        t.peakProbability[t.peakCount] = 0.0;
        SetPeakOffset(run.peaks, offset, t.peakCount++);
    }
    return true;
}

void AddLevel(SumRun& run, int32_t k) {
    const SumSlice level = LevelSum(run.sums, k);
    const double factor = StoredFactor(run.sums, run.peaks, level);
    IsotopeTables& t = run.tables;
    for (int32_t i = 0; i < level.len; ++i) {
        const double c = run.sums.coefficient[level.start + i];
        if (c != 0.0) {
            double& p = t.peakProbability[PeakOf(run.peaks, level.lo + i)];
            p += c * factor;
            if (!(t.runningMaximum >= p)) {
                t.runningMaximum = p;
            }
        }
    }
}

// Keeps the largest peak near 1 in stored values, so that neither the first levels of a large
// count nor its last ones leave the range.
void Rescale(SumRun& run) {
    IsotopeTables& t = run.tables;
    if (!(t.runningMaximum > 0.0)) {
        return;
    }
    int32_t e = 0;
    std::frexp(t.runningMaximum, &e);
    // A pass over the peaks is work, so it is done only once the largest has drifted 2^200 from
    // 1, which still leaves 2^800 on either side before the double range (2^±1022) ends.
    if (e > -200 && e < 200) {
        return;
    }
    for (int32_t i = 0; i < t.peakCount; ++i) {
        t.peakProbability[i] = std::ldexp(t.peakProbability[i], -e);
    }
    t.runningMaximum = std::ldexp(t.runningMaximum, -e);
    run.peaks.scale += e;
}

// Level k by its sums, as RunLevel does it by enumeration: whether it had a significant
// combination.
bool SumLevel(SumRun& run, int32_t k, int32_t eligibleNuclei) {
    if (k > run.tables.work.totalNuclei || eligibleNuclei < k) {
        return false;
    }
    while (run.sums.levels <= k) {
        if (!AddSumLevel(run.sums)) {
            run.overflowed = true;
            return false;
        }
    }
    if (!AppendPeaks(run, k)) {
        run.overflowed = true;
        return false;
    }
    bool significant = true;
    run.peaks.walked = 0;
    if (k >= 2) {
        const PeakState state{run.tables.peakProbability, run.tables.peakCount,
                              run.tables.runningMaximum, run.tables.work.thresholdPercent};
        significant = DecideLevel(run.sums, run.peaks, state, k, run.pump);
        if (run.sums.outOfRoom) {
            run.overflowed = true;
            return false;
        }
    }
    AddLevel(run, k);
    Rescale(run);
    TakeSteps(LevelCombinations(run.sums, k) - run.peaks.walked, run.pump);
    return significant;
}

// Takes over from the enumeration before level k: the tables of the levels before it, and the
// peaks it found, which are stored as they are.
void StartSums(SumRun& run, int32_t k) {
    IsotopeTables& t = run.tables;
    const int32_t entries = OrderEntriesOfTokenTable(run.formula, t.orderEntries, &run.baseMass);
    BeginDiscovery(t.order, t.orderEntries, entries);
    for (int32_t level = 1; level < k; ++level) {
        NewOffsetsOfLevel(t.order, level, t.newOffsets, MaxPeaks);  // met by the enumeration
    }
    BeginLevelSums(run.sums, run.formula);
    run.peaks.scale = 0;
    ClearPeakOffsets(run.peaks);
    for (int32_t i = 0; i < t.peakCount; ++i) {
        const int32_t offset = (t.peakMass[i] - run.baseMass) / run.sums.step;
        SetPeakOffset(run.peaks, offset, i);
    }
    while (run.sums.levels < k && AddSumLevel(run.sums)) {
    }
}

// A computation by sums from level 0: the first peak sets the scale.
void StartSumsAtLevel0(SumRun& run) {
    StartSums(run, 0);
    const SumSlice level = LevelSum(run.sums, 0);
    run.peaks.scale = level.exponent + run.sums.fixedMantissaExponent;
}

void StoreAsProbabilities(SumRun& run) {
    IsotopeTables& t = run.tables;
    for (int32_t i = 0; i < t.peakCount; ++i) {
        t.peakProbability[i] = std::ldexp(t.peakProbability[i], run.peaks.scale);
    }
    t.runningMaximum = std::ldexp(t.runningMaximum, run.peaks.scale);
    run.peaks.scale = 0;
}

}  // namespace

void TakeStep(PumpHook pump) {
    // Counts on across calculations: wrap around instead of overflowing, which keeps every
    // 16th step a multiple of 16.
    const uint32_t step = static_cast<uint32_t>(StepCounter) + 1u;
    StepCounter = static_cast<int32_t>(step);
    if ((step & 15u) == 0) {
        pump();
    }
}

bool FinishIsotopeResult(IsotopeTables& tables, StopHook stopRequested, PeakHook peakFinished,
                         PumpHook pump) {
    // A formula without isotope data leaves the one peak of mass 0, which is no result.
    const int32_t count = tables.peakCount == 1 && tables.peakMass[0] == 0 ? 0 : tables.peakCount;
    int32_t peak = 0;
    bool complete = true;
    for (; peak < count; ++peak) {
        TakeStep(pump);
        if (stopRequested()) {
            complete = false;
            break;
        }
        tables.peakProbability[peak] *= 100.0;
        // The maximum is 0 only when every probability underflowed; the intensities are 0 then
        // rather than the conversion of a non-number.
        tables.IsotopeChoice[peak] =
            tables.runningMaximum > 0.0
                ? static_cast<int32_t>(tables.peakProbability[peak] / tables.runningMaximum + 0.5)
                : 0;
        peakFinished(peak);
    }
    tables.peakMass[peak] = PeakEndMarker;
    tables.IsotopeChoice[peak] = PeakEndMarker;
    return complete;
}

double FoundShare(const FormulaTables& formula, const IsotopeResult& result) {
    if (formula.totalNuclei == 0) {
        return 1.0;
    }
    // The whole distribution adds up to the product of (a_1 + ... + a_m)^n, which the tables'
    // rounded abundances keep near 1 but not at it.
    double wholeLog = 0.0;
    for (const FormulaToken& token : formula.TokenTable) {
        if (token.symbolIndex < 0) {
            break;
        }
        if (token.count <= 0 || token.isotopeCount <= 0) {
            continue;
        }
        double abundances = 0.0;
        for (int32_t i = 0; i < token.isotopeCount; ++i) {
            abundances += IsotopeTable[token.firstIsotope + i].abundance;
        }
        wholeLog += token.count * std::log(abundances);
    }
    double percents = 0.0;
    for (int32_t peak = 0; result.masses[peak] != PeakEndMarker; ++peak) {
        percents += result.percents[peak];
    }
    return percents / 100.0 / std::exp(wholeLog);
}

IsotopeRun RunLevels(const FormulaTables& formula, IsotopeTables& tables, const LevelRunner& runner,
                     StopHook stopRequested, ProgressHook progress, PeakHook peakFinished,
                     PumpHook pump) {
    const int32_t nuclei = formula.totalNuclei;
    if (nuclei > MaxNuclei) {
        return {IsotopeOutcome::Refused, false};
    }
    constexpr IsotopeRun stopped{IsotopeOutcome::Stopped, false};
    constexpr IsotopeRun tooManyPeaks{IsotopeOutcome::TooManyPeaks, false};
    TakeStep(pump);
    if (stopRequested()) {
        return stopped;
    }
    runner.start();
    runner.level(0);
    TakeStep(pump);
    if (stopRequested()) {
        return stopped;
    }
    runner.level(1);
    if (runner.overflowed()) {
        return tooManyPeaks;
    }
    TakeStep(pump);
    if (stopRequested()) {
        return stopped;
    }
    int32_t k = 1;
    while (!stopRequested() && k < nuclei) {
        ++k;
        const bool significant = runner.level(k);
        if (runner.overflowed()) {
            return tooManyPeaks;
        }
        progress(k, nuclei);
        TakeStep(pump);
        if (!significant) {
            break;
        }
    }
    progress(k, nuclei);
    runner.levelsDone();
    if (stopRequested()) {
        return stopped;
    }
    const bool complete = FinishIsotopeResult(tables, stopRequested, peakFinished, pump);
    return {complete ? IsotopeOutcome::Finished : IsotopeOutcome::Stopped, true};
}

IsotopeRun ComputeIsotopeDistribution(const FormulaTables& formula, IsotopeTables& tables,
                                      StopHook stopRequested, ProgressHook progress,
                                      PeakHook peakFinished, PumpHook pump) {
    const IsotopeWork& work = tables.work;
    SumRun run{formula, tables, tables.sums, tables.sumPeaks, pump};
    EnumerationBudget budget;
    bool enumerating = true;
    // The first levels are enumerated while the budget allows; the sums take over from there.
    const auto start = [&] {
        enumeration::Start(formula, tables);
        budget = EnumerationBudget(work);
        enumerating = budget.Allows(work, 1);
        if (!enumerating) {
            StartSumsAtLevel0(run);
        }
    };
    const auto level = [&](int32_t k) {
        if (enumerating && k >= 2 && !budget.Allows(work, k)) {
            enumerating = false;
            StartSums(run, k);
        }
        if (!enumerating) {
            return SumLevel(run, k, work.eligibleNuclei);
        }
        return enumeration::RunLevel(tables, k, pump);
    };
    const auto overflowed = [&] { return work.peaksOverflowed || run.overflowed; };
    const auto levelsDone = [&] {
        if (!enumerating) {
            StoreAsProbabilities(run);
        }
    };
    return RunLevels(formula, tables, {start, level, overflowed, levelsDone}, stopRequested,
                     progress, peakFinished, pump);
}

}  // namespace engine
