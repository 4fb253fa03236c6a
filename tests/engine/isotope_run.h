// Test helper: reads a formula and runs an isotope computation over it, the engine's or the
// literal baseline's, recording what the hooks saw and the peaks that came out.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/isotope_baseline.h"
#include "engine/isotope_distribution.h"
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
    double totalPercent() const {
        double sum = 0;
        for (const Peak& peak : peaks) {
            sum += peak.percent;
        }
        return sum;
    }
};

enum class Engine { Fast, AsWritten };

inline std::unique_ptr<IsotopeTables> NewTables() {
    return std::make_unique<IsotopeTables>();
}

// Runs over the TokenTable as it stands; `stop` is asked, with what was recorded so far,
// whenever the computation asks.
template <typename Stop>
Outcome RunOnTable(IsotopeTables& tables, Stop&& stop, Engine engine = Engine::Fast) {
    CountNuclei();
    Outcome outcome;
    auto progress = [&](int32_t level, int32_t nuclei) {
        outcome.progress.push_back({level, nuclei, StepCounter});
    };
    auto finished = [&](int32_t peak) { outcome.finishedPeaks.push_back(peak); };
    auto stopRequested = [&] { return stop(static_cast<const Outcome&>(outcome)); };
    const int32_t before = StepCounter;
    outcome.run = engine == Engine::Fast
                      ? ComputeIsotopeDistribution(tables, stopRequested, progress, finished)
                      : baseline::ComputeAsWritten(tables, stopRequested, progress, finished);
    outcome.steps = StepCounter - before;
    if (outcome.run.finished) {
        const IsotopeResult result = ResultOf(tables);
        for (int32_t i = 0; result.masses[i] != -1; ++i) {
            outcome.peaks.push_back({result.masses[i], result.percents[i], result.intensities[i]});
        }
    }
    return outcome;
}

inline Outcome RunOnTable(IsotopeTables& tables, Engine engine = Engine::Fast) {
    return RunOnTable(
        tables, [](const Outcome&) { return false; }, engine);
}

// Reads the formula first; an unreadable formula is a fault of the test table.
inline Outcome RunFormula(const char* formula, Engine engine = Engine::Fast) {
    if (!reading::ReadPlain(formula).ok()) {
        ADD_FAILURE() << formula << " does not read";
        return {};
    }
    auto tables = NewTables();
    return RunOnTable(*tables, engine);
}

}  // namespace engine::isotopes
