#include "engine/isotope_level_walk.h"

#include <algorithm>
#include <cmath>

#include "engine/isotope_distribution.h"

namespace engine {
namespace {

// Turns the power-of-two exponents of slices and of the peak scale into natural logs.
const double Ln2 = std::log(2.0);

// The s substituted nuclei of one entry, with isotopes counted from index 2; the n - s nuclei of
// isotope 1 appear only in head.
struct Wheel {
    const SumEntry* entry;
    int32_t s;
    int32_t carrying[MaxIsotopesPerElement + 1];  // of the positions fixed so far
    double head;                                  // log of n!/(n-s)! * a_1^(n-s)
};

struct Walk {
    LevelSumWork& sums;
    SumPeaks& peaks;
    RunningPeaks& running;
    PumpHook pump;
    Wheel wheels[MaxSumEntries];  // the entries with s > 0, fastest first
    int32_t count;
    // Kept out of the fixedLog passed down the recursion and added where a value is compared or
    // stored.
    double baseLog;                      // the entries with s = 0 and one isotope, in stored values
    // faster[w] is the product of the terms of wheels 0 ... w-1, so faster[0] is the constant 1.
    // The coefficients live in the pool until WalkPlacement returns.
    SumSlice faster[MaxSumEntries + 1];  // the sums of the wheels before w
    double fasterBest[MaxSumEntries + 1];
};

// h_i log a_i - log h_i! for the isotopes from..to of a wheel.
double CountsLog(const Wheel& wheel, const int32_t* h, int32_t from, int32_t to) {
    double log = 0.0;
    for (int32_t i = from; i <= to; ++i) {
        // A zero count contributes log 1, and skipping it also avoids 0 times the log of a zero
        // abundance, which is NaN.
        if (h[i] > 0) {
            log += h[i] * wheel.entry->logAbundance[i] - std::lgamma(h[i] + 1.0);
        }
    }
    return log;
}

int32_t CountsOffset(const Wheel& wheel, int32_t from, int32_t to) {
    int32_t offset = 0;
    for (int32_t i = from; i <= to; ++i) {
        offset += wheel.carrying[i] * wheel.entry->offset[i];
    }
    return offset;
}

// The largest completion of the wheel by r more nuclei of isotopes v ... m: the term is
// separable and log-concave in the counts, so a greedy fill finds it.
double BestCompletion(const Wheel& wheel, int32_t v, int32_t r) {
    const SumEntry& entry = *wheel.entry;
    int32_t h[MaxIsotopesPerElement + 1];
    for (int32_t i = 0; i <= entry.isotopes; ++i) {
        h[i] = wheel.carrying[i];
    }
    for (int32_t left = r; left > 0; --left) {
        int32_t chosen = v;
        double gain = -INFINITY;
        for (int32_t i = v; i <= entry.isotopes; ++i) {
            // One more nucleus multiplies the term by a_i / (h_i + 1). With abundances 0.6 and
            // 0.25, counts 1 and 0 and r = 2, the first step compares 0.3 with 0.25 and takes the
            // first isotope, the second compares 0.2 with 0.25 and takes the other, ending at
            // counts 2 and 1.
            const double g = entry.logAbundance[i] - std::log(h[i] + 1.0);
            if (g > gain) {
                gain = g;
                chosen = i;
            }
        }
        ++h[chosen];
    }
    return CountsLog(wheel, h, v, entry.isotopes);
}

// Skips, stops or descends at a node of `best` (log, stored values) whose sums are `node`
// times exp(logFactor).
template <typename Descend>
Verdict Decide(Walk& walk, double best, const SumSlice& node, double logFactor, Descend descend) {
    // The slice's own exponent goes into the factor, so the coefficients times factor are stored
    // values.
    const double factor = std::exp(logFactor + node.exponent * Ln2);
    const double p = std::exp(best);
    // When even the largest combination is too small against the maximum so far, none below it can
    // count, and the node's sums are added in one go.
    if (p <= walk.running.threshold * walk.running.maximum * (1.0 - StopMargin)) {
        AddToRunning(walk.sums, walk.peaks, walk.running, node, factor);
        return Verdict::None;
    }
    // The maximum is taken as if the whole node were already added, the hardest case for the
    // largest combination. Leaving the margin aside, at threshold 0.01 a best of 0.02 is
    // significant against a maximum of 1.5, but against 2.5 the limit is 0.025 and the node is
    // descended.
    if (p > walk.running.threshold *
                MaximumWith(walk.sums, walk.peaks, walk.running, node, factor) *
                (1.0 + StopMargin)) {
        return Verdict::Significant;
    }
    return descend();
}

Verdict Evaluate(Walk& walk, double log, int32_t offset) {
    const double p = std::exp(log);
    TakeStep(walk.pump);
    ++walk.peaks.walked;
    ++walk.peaks.walkedCombinations;
    double& sum = walk.running.sums[PeakOf(walk.peaks, offset)];
    sum += p;
    // The sum already includes p, so p is judged against a maximum that counts it. The negated
    // test also replaces a maximum that is NaN.
    if (!(walk.running.maximum >= sum)) {
        walk.running.maximum = sum;
    }
    return p / walk.running.maximum * 100.0 > walk.running.thresholdPercent ? Verdict::Significant
                                                                            : Verdict::None;
}

Verdict FixPosition(Walk& walk, int32_t w, int32_t p, int32_t u, double fixedLog,
                    int32_t fixedOffset);

// Wheel w is fixed whole; the wheels before it are free.
Verdict WheelDone(Walk& walk, int32_t w, double fixedLog, int32_t fixedOffset) {
    Wheel& wheel = walk.wheels[w];
    // The head enters once per wheel, here for a completed one; fixedLog then carries it to the
    // faster wheels.
    const double log =
        fixedLog + wheel.head + CountsLog(wheel, wheel.carrying, 2, wheel.entry->isotopes);
    const int32_t offset = fixedOffset + CountsOffset(wheel, 2, wheel.entry->isotopes);
    if (w == 0) {
        return Evaluate(walk, walk.baseLog + log, offset);
    }
    SumSlice node = walk.faster[w];
    node.lo += offset;
    return Decide(walk, walk.baseLog + log + walk.fasterBest[w], node, walk.baseLog + log, [&] {
        const Wheel& next = walk.wheels[w - 1];
        return FixPosition(walk, w - 1, next.s - 1, 2, log, offset);
    });
}

// The wheel's sums over its free positions 0 ... r-1, each taking values v ... m, with the
// fixed ones: Σ_t a_v^(h_v+t)/(h_v+t)! x^((h_v+t)d_v) · Q_{v+1}^(r-t)/(r-t)!, times the values
// below v; the fixed part and the rest share the value v. Returns false without room.
bool WheelSums(Walk& walk, const Wheel& wheel, int32_t v, int32_t r, SumSlice& out,
               double& outLog) {
    LevelSumWork& sums = walk.sums;
    const SumEntry& entry = *wheel.entry;
    const int32_t m = entry.isotopes;
    SumSlice powers[MaxSumLevels + 1];  // Q_{v+1}^q / q!
    SumSlice q{0, 0, 0, 0};
    const int32_t last = v == m ? 0 : r;
    if (ScratchAlloc(sums, 1, powers[0].start) == nullptr) {
        return false;
    }
    sums.coefficient[powers[0].start] = 1.0;
    powers[0].lo = 0;
    powers[0].len = 1;
    powers[0].exponent = 0;
    if (last > 0) {
        int32_t lo = 0;
        int32_t hi = 0;
        OffsetRange(entry, v + 1, lo, hi);
        q.lo = lo;
        q.len = hi - lo + 1;
        if (ScratchAlloc(sums, q.len, q.start) == nullptr) {
            return false;
        }
        for (int32_t i = v + 1; i <= m; ++i) {
            sums.coefficient[q.start + entry.offset[i] - lo] += entry.abundance[i];
        }
    }
    for (int32_t n = 1; n <= last; ++n) {
        if (!MultiplySlices(sums, powers[n - 1], q, powers[n])) {
            return false;
        }
        const double scale = 1.0 / n;
        for (int32_t i = 0; i < powers[n].len; ++i) {
            sums.coefficient[powers[n].start + i] *= scale;
        }
    }
    const double logBelow = wheel.head + CountsLog(wheel, wheel.carrying, 2, v - 1);
    const int32_t offsetBelow = CountsOffset(wheel, 2, v - 1);
    const int32_t hv = wheel.carrying[v];
    auto termLog = [&](int32_t t) {
        const int32_t h = hv + t;
        return (h > 0 ? h * entry.logAbundance[v] - std::lgamma(h + 1.0) : 0.0) +
               powers[r - t].exponent * Ln2;
    };
    int32_t lo = INT32_MAX;
    int32_t hi = INT32_MIN;
    double ref = -INFINITY;
    for (int32_t t = r - last; t <= r; ++t) {
        const SumSlice& power = powers[r - t];
        lo = std::min(lo, (hv + t) * entry.offset[v] + power.lo);
        hi = std::max(hi, (hv + t) * entry.offset[v] + power.lo + power.len - 1);
        ref = std::max(ref, termLog(t));
    }
    out.lo = lo;
    out.len = hi - lo + 1;
    out.exponent = 0;
    if (ScratchAlloc(sums, out.len, out.start) == nullptr) {
        return false;
    }
    for (int32_t t = r - last; t <= r; ++t) {
        const SumSlice& power = powers[r - t];
        const double weight = std::exp(termLog(t) - ref);
        double* target = sums.coefficient + out.start + (hv + t) * entry.offset[v] + power.lo - lo;
        for (int32_t i = 0; i < power.len; ++i) {
            target[i] += weight * sums.coefficient[power.start + i];
        }
    }
    Normalize(sums, out);
    out.lo += offsetBelow;
    outLog = logBelow + ref;
    return true;
}

// Position p of wheel w takes the value v; positions p+1 ... s-1 are fixed.
Verdict Node(Walk& walk, int32_t w, int32_t p, int32_t v, double fixedLog, int32_t fixedOffset) {
    Wheel& wheel = walk.wheels[w];
    const int32_t m = wheel.entry->isotopes;
    const int32_t r = p;
    // Later positions may not go below v, so at v == m the r free ones must all be m.
    if (r == 0 || v == m) {  // nothing left to choose in this wheel
        wheel.carrying[m] += r;
        const Verdict verdict = WheelDone(walk, w, fixedLog, fixedOffset);
        wheel.carrying[m] -= r;
        return verdict;
    }
    // Everything allocated for this node lies above the mark and is released on both ways out,
    // after any descent has finished.
    const int32_t mark = walk.sums.used;
    SumSlice own;
    SumSlice node;
    double ownLog = 0.0;
    if (!WheelSums(walk, wheel, v, r, own, ownLog) ||
        !MultiplySlices(walk.sums, own, walk.faster[w], node)) {
        walk.sums.used = mark;
        return Verdict::Significant;  // outOfRoom is set: no result is claimed
    }
    // The wheel's own offsets are already in the slice; fixedOffset adds those of the slower
    // wheels.
    node.lo += fixedOffset;
    const double best = walk.baseLog + fixedLog + wheel.head +
                        CountsLog(wheel, wheel.carrying, 2, v - 1) + BestCompletion(wheel, v, r) +
                        walk.fasterBest[w];
    const Verdict verdict = Decide(walk, best, node, walk.baseLog + fixedLog + ownLog, [&] {
        return FixPosition(walk, w, p - 1, v, fixedLog, fixedOffset);
    });
    walk.sums.used = mark;
    return verdict;
}

// Starting at u visits each multiset once: with s = 2 and m = 3 the choices are 2 2, 2 3 and 3 3.
// The count is restored before the verdict is looked at, so carrying is unchanged on every return.
Verdict FixPosition(Walk& walk, int32_t w, int32_t p, int32_t u, double fixedLog,
                    int32_t fixedOffset) {
    Wheel& wheel = walk.wheels[w];
    for (int32_t v = u; v <= wheel.entry->isotopes; ++v) {
        ++wheel.carrying[v];
        const Verdict verdict = Node(walk, w, p, v, fixedLog, fixedOffset);
        --wheel.carrying[v];
        if (verdict == Verdict::Significant) {
            return verdict;
        }
    }
    return Verdict::None;
}

}  // namespace

Verdict WalkPlacement(LevelSumWork& sums, SumPeaks& peaks, RunningPeaks& running, PumpHook pump) {
    Walk walk{sums, peaks, running, pump, {}, 0, sums.fixedLog - peaks.scale * Ln2, {}, {}};
    const int32_t mark = sums.used;
    SumSlice unit{0, 0, 1, 0};
    if (ScratchAlloc(sums, 1, unit.start) == nullptr) {
        return Verdict::Significant;
    }
    sums.coefficient[unit.start] = 1.0;
    walk.faster[0] = unit;
    walk.fasterBest[0] = 0.0;
    for (int32_t e = 0; e < sums.entryCount; ++e) {
        const SumEntry& entry = sums.entries[e];
        const int32_t s = peaks.placement[e];
        if (s == 0) {
            // An unsubstituted entry has one combination, a_1^n, and no offset, so it needs no
            // wheel.
            walk.baseLog += entry.nuclei * entry.logAbundance[1];
            continue;
        }
        Wheel& wheel = walk.wheels[walk.count];
        wheel.entry = &entry;
        wheel.s = s;
        for (int32_t i = 0; i <= entry.isotopes; ++i) {
            wheel.carrying[i] = 0;
        }
        // For n = 5 and s = 2 the factorial ratio is 20; CountsLog later divides by the h_i!,
        // giving 10 for two nuclei of the same isotope and 20 for two different ones.
        wheel.head = std::lgamma(entry.nuclei + 1.0) - std::lgamma(entry.nuclei - s + 1.0) +
                     (entry.nuclei - s) * entry.logAbundance[1];
        const int32_t index = SliceIndex(s, e);
        ++walk.count;
        // Terms already hold their binomial and a_1 factors, so these products need no head.
        if (!MultiplySlices(sums, walk.faster[walk.count - 1], sums.term[index],
                            walk.faster[walk.count])) {
            sums.used = mark;
            return Verdict::Significant;
        }
        walk.fasterBest[walk.count] = walk.fasterBest[walk.count - 1] + sums.termBest[index];
    }
    // At least one entry must have s > 0, or there is no slowest wheel to start from.
    const Wheel& slowest = walk.wheels[walk.count - 1];
    const Verdict verdict = FixPosition(walk, walk.count - 1, slowest.s - 1, 2, 0.0, 0);
    sums.used = mark;
    return verdict;
}

}  // namespace engine
