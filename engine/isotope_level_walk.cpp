#include "engine/isotope_level_walk.h"

#include <cmath>

#include "engine/isotope_distribution.h"

namespace engine {
namespace {

struct Wheel {
    const SumEntry* entry;
    int32_t* x;  // x_1 >= x_2 >= ... >= x_s, x_1 first
    int32_t s;
    double logWeight;
    int32_t offset;
};

// log of n!/(h_1! ... h_m!) * a_1^h_1 ... a_m^h_m for the entry's multiset x.
void Weigh(Wheel& wheel) {
    const SumEntry& entry = *wheel.entry;
    int32_t carrying[MaxIsotopesPerElement + 1] = {};
    for (int32_t j = 0; j < wheel.s; ++j) {
        ++carrying[wheel.x[j]];
    }
    const int32_t n = entry.nuclei;
    double log = std::lgamma(n + 1.0) - std::lgamma(n - wheel.s + 1.0) +
                 (n - wheel.s) * entry.logAbundance[1];
    int32_t offset = 0;
    for (int32_t i = 2; i <= entry.isotopes; ++i) {
        if (carrying[i] > 0) {
            log += carrying[i] * entry.logAbundance[i] - std::lgamma(carrying[i] + 1.0);
            offset += carrying[i] * entry.offset[i];
        }
    }
    wheel.logWeight = log;
    wheel.offset = offset;
}

// The enumeration's wheel: false when exhausted, back at isotope 2.
bool Turn(Wheel& wheel) {
    const int32_t m = wheel.entry->isotopes;
    int32_t* x = wheel.x;
    int32_t p = 0;
    while (p < wheel.s && x[p] == m) {
        ++p;
    }
    const bool exhausted = p == wheel.s;
    const int32_t value = exhausted ? 2 : x[p] + 1;
    for (int32_t j = 0; j <= p && j < wheel.s; ++j) {
        x[j] = value;  // on exhaustion, all of them
    }
    Weigh(wheel);
    return !exhausted;
}

}  // namespace

bool WalkPlacement(const LevelSumWork& sums, SumPeaks& peaks, RunningPeaks& running) {
    Wheel wheels[MaxSumEntries];
    int32_t wheelCount = 0;
    double logRest = sums.fixedLog - peaks.scale * std::log(2.0);
    int32_t used = 0;
    for (int32_t e = 0; e < sums.entryCount; ++e) {
        const SumEntry& entry = sums.entries[e];
        const int32_t s = peaks.placement[e];
        if (s == 0) {
            logRest += entry.nuclei * entry.logAbundance[1];
            continue;
        }
        Wheel& wheel = wheels[wheelCount++];
        wheel.entry = &entry;
        wheel.x = peaks.choice + used;
        wheel.s = s;
        used += s;
        for (int32_t j = 0; j < s; ++j) {
            wheel.x[j] = 2;
        }
        Weigh(wheel);
    }
    for (;;) {
        double log = logRest;
        int32_t offset = 0;
        for (int32_t w = 0; w < wheelCount; ++w) {
            log += wheels[w].logWeight;
            offset += wheels[w].offset;
        }
        const double p = std::exp(log);
        TakeStep();
        ++peaks.walked;
        double& sum = running.sums[PeakOf(peaks, offset)];
        sum += p;
        if (!(running.maximum >= sum)) {
            running.maximum = sum;
        }
        if (p / running.maximum * 100.0 > running.thresholdPercent) {
            return true;
        }
        int32_t w = 0;
        while (w < wheelCount && !Turn(wheels[w])) {
            ++w;
        }
        if (w == wheelCount) {
            return false;
        }
    }
}

}  // namespace engine
