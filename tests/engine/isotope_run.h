// Test helper: reads a formula and runs an isotope computation over it, the engine's or the
// literal baseline's, recording what the hooks saw and the peaks that came out.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "bench/isotope_baseline.h"
#include "engine/isotope_distribution.h"
#include "engine/isotope_enumeration.h"
#include "engine/mass_calculation.h"
#include "tests/engine/formula_reading.h"

namespace engine::isotopes {

struct Peak {
    int32_t mass;
    double percent;
    int32_t intensity;
};

struct Progress {
    int32_t level;
    int32_t nuclei;
    int32_t step;  // StepCounter when it was called
};

struct Outcome {
    IsotopeRun run{};
    std::vector<Peak> peaks;  // read up to the end marker, when the finishing step ran
    std::vector<int32_t> finishedPeaks;
    std::vector<Progress> progress;
    int32_t steps = 0;
    std::map<int32_t, long double> exactSums;  // by mass, when Settings::exactSums
    double totalPercent() const {
        double sum = 0;
        for (const Peak& peak : peaks) {
            sum += peak.percent;
        }
        return sum;
    }
};

// Fast: ComputeIsotopeDistribution; AsWritten: the literal baseline; Enumeration: today's
// combination-by-combination engine.
enum class Engine { Fast, AsWritten, Enumeration };

// Summed levels take billions of steps at once and the counter counts on across runs; the
// tests keep it far from wrapping around, where their own arithmetic would overflow. Call it
// before reading the counter for a run.
inline void KeepStepCounterInRange() {
    if (StepCounter < 0 || StepCounter > (1 << 30)) {
        StepCounter = 0;
    }
}

// Steps from one reading of StepCounter to a later one; the counter wraps around.
inline int32_t StepsBetween(int32_t from, int32_t to) {
    return static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from));
}

// What a test may vary; the defaults are the algorithm.
struct Settings {
    double thresholdPercent = 0.001;
    double enumeratedCombinations = 1500.0;  // 0: the fast engine sums every level
    // The literal baseline also sums every combination per mass in long double: one-by-one
    // double sums of 1e6 and more terms lose digits of their own.
    bool exactSums = false;
    double reorderFrom = 1e6;  // 0: the level sums take a cheaper chain wherever there is one
};

inline std::unique_ptr<IsotopeTables> NewTables() {
    return std::make_unique<IsotopeTables>();
}

// What the window's message pump is in a test, called on every 16th step; none by default.
inline void (*pumpInTests)() = nullptr;

// Runs over the TokenTable as it stands; `stop` is asked, with what was recorded so far,
// whenever the computation asks.
template <typename Stop>
Outcome RunOnTable(IsotopeTables& tables, Stop&& stop, Engine engine = Engine::Fast,
                   const Settings& settings = {}) {
    CountNuclei(reading::Formula());
    KeepStepCounterInRange();
    Outcome outcome;
    auto progress = [&](int32_t level, int32_t nuclei) {
        outcome.progress.push_back({level, nuclei, StepCounter});
    };
    auto finished = [&](int32_t peak) { outcome.finishedPeaks.push_back(peak); };
    auto stopRequested = [&] { return stop(static_cast<const Outcome&>(outcome)); };
    auto pump = [] {
        if (pumpInTests != nullptr) {
            pumpInTests();
        }
    };
    if (tables.work.thresholdPercent != settings.thresholdPercent) {
        tables.work.thresholdPercent = settings.thresholdPercent;
    }
    if (tables.work.enumeratedCombinations != settings.enumeratedCombinations) {
        tables.work.enumeratedCombinations = settings.enumeratedCombinations;
    }
    if (tables.sums.reorderFrom != settings.reorderFrom) {
        tables.sums.reorderFrom = settings.reorderFrom;
    }
    baseline::LiteralOptions options;
    options.thresholdPercent = settings.thresholdPercent;
    auto sum = [&](int32_t mass, double p) { outcome.exactSums[mass] += p; };
    baseline::EvaluationTrace trace(sum);
    if (settings.exactSums) {
        options.trace = &trace;
    }
    const int32_t before = StepCounter;
    switch (engine) {
        case Engine::Fast:
            outcome.run = ComputeIsotopeDistribution(reading::Formula(), tables, stopRequested,
                                                     progress, finished, pump);
            break;
        case Engine::AsWritten:
            outcome.run = baseline::ComputeAsWritten(reading::Formula(), tables, stopRequested,
                                                     progress, finished, pump, options);
            break;
        case Engine::Enumeration:
            outcome.run = ComputeIsotopeDistributionByEnumeration(
                reading::Formula(), tables, stopRequested, progress, finished, pump);
            break;
    }
    outcome.steps = StepsBetween(before, StepCounter);
    if (outcome.run.finishingRan) {
        const IsotopeResult result = ResultOf(tables);
        for (int32_t i = 0; result.masses[i] != PeakEndMarker; ++i) {
            outcome.peaks.push_back({result.masses[i], result.percents[i], result.intensities[i]});
        }
    }
    return outcome;
}

inline Outcome RunOnTable(IsotopeTables& tables, Engine engine = Engine::Fast,
                          const Settings& settings = {}) {
    return RunOnTable(
        tables, [](const Outcome&) { return false; }, engine, settings);
}

// The tables are large; one set serves every run, as the view's serves every calculation.
inline IsotopeTables& SharedTables() {
    static const std::unique_ptr<IsotopeTables> tables = NewTables();
    return *tables;
}

// Reads the formula first; an unreadable formula is a fault of the test table.
inline Outcome RunFormula(const char* formula, Engine engine = Engine::Fast,
                          const Settings& settings = {}) {
    if (!reading::ReadPlain(formula).ok()) {
        ADD_FAILURE() << formula << " does not read";
        return {};
    }
    return RunOnTable(SharedTables(), engine, settings);
}

}  // namespace engine::isotopes
