#include "engine/isotope_distribution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <vector>

#include "engine/element_table.h"
#include "engine/mass_calculation.h"
#include "engine/token_table.h"
#include "tests/engine/formula_reading.h"
#include "tests/engine/isotope_run.h"

namespace engine {
namespace {

using isotopes::Outcome;
using isotopes::Peak;
using isotopes::RunFormula;
using reading::Formula;

std::vector<int32_t> MassesOf(const Outcome& outcome) {
    std::vector<int32_t> masses;
    for (const Peak& peak : outcome.peaks) {
        masses.push_back(peak.mass);
    }
    return masses;
}

std::vector<int32_t> IntensitiesOf(const Outcome& outcome) {
    std::vector<int32_t> intensities;
    for (const Peak& peak : outcome.peaks) {
        intensities.push_back(peak.intensity);
    }
    return intensities;
}

const Peak& PeakOf(const Outcome& outcome, int32_t mass) {
    static const Peak missing{-1, 0, -1};
    for (const Peak& peak : outcome.peaks) {
        if (peak.mass == mass) {
            return peak;
        }
    }
    ADD_FAILURE() << "no peak " << mass;
    return missing;
}

struct ExampleCase {
    const char* formula;
    std::vector<int32_t> masses;       // in discovery order
    std::vector<int32_t> intensities;  // empty: not pinned
    int32_t lastLevel;                 // of the progress hook's last call
    double sumTolerance;               // of the probabilities against 1
};

void PrintTo(const ExampleCase& c, std::ostream* os) {
    *os << c.formula;
}

class ExampleTest : public testing::TestWithParam<ExampleCase> {};

TEST_P(ExampleTest, PeaksInDiscoveryOrderWithTheirIntensities) {
    const ExampleCase& c = GetParam();
    const Outcome outcome = RunFormula(c.formula);
    ASSERT_EQ(outcome.run.outcome, IsotopeOutcome::Finished);
    ASSERT_TRUE(outcome.run.finishingRan);
    EXPECT_EQ(MassesOf(outcome), c.masses);
    if (!c.intensities.empty()) {
        EXPECT_EQ(IntensitiesOf(outcome), c.intensities);
    }
    ASSERT_FALSE(outcome.progress.empty());
    EXPECT_EQ(outcome.progress.back().level, c.lastLevel);
    EXPECT_EQ(outcome.progress.back().nuclei, Formula().totalNuclei);
    EXPECT_NEAR(outcome.totalPercent() / 100.0, 1.0, c.sumTolerance);
    std::vector<int32_t> all(outcome.peaks.size());
    for (size_t i = 0; i < all.size(); ++i) {
        all[i] = static_cast<int32_t>(i);
    }
    EXPECT_EQ(outcome.finishedPeaks, all);
}

INSTANTIATE_TEST_SUITE_P(Isotopes, ExampleTest,
                         testing::Values(
                             // Level 4 is the first from 2 on without a significant combination.
                             ExampleCase{"C6H6", {78, 79, 80, 81, 82}, {100, 7, 0, 0, 0}, 4, 2e-9},
                             // Level 2 is impossible: one isotope each.
                             ExampleCase{"NaF", {42}, {100}, 2, 1e-12},
                             ExampleCase{"Cl2", {70, 72, 74}, {100, 64, 10}, 2, 1e-12},
                             // The largest peak is not the first one found.
                             ExampleCase{"Br2", {158, 160, 162}, {51, 100, 49}, 2, 1e-12},
                             ExampleCase{"H2O", {18, 19, 20, 21}, {100, 0, 0, 0}, 2, 1e-9},
                             // Only one nucleus can change: level 2 is impossible.
                             ExampleCase{"CF4", {88, 89}, {100, 1}, 2, 1e-12},
                             // Every multiset of the two sulfur nuclei once, 80 before 79.
                             ExampleCase{
                                 "CS2", {76, 77, 78, 80, 79, 81, 82, 84, 83, 85}, {}, 3, 1e-12}));

TEST(IsotopeExamples, PercentsThatTheRowsShow) {
    const Outcome cf4 = RunFormula("CF4");
    EXPECT_NEAR(PeakOf(cf4, 88).percent, 98.90, 0.005);
    EXPECT_NEAR(PeakOf(cf4, 89).percent, 1.10, 0.005);
    const Outcome naf = RunFormula("NaF");
    EXPECT_NEAR(PeakOf(naf, 42).percent, 100.0, 1e-12);
    const Outcome water = RunFormula("H2O");
    EXPECT_GT(PeakOf(water, 20).percent, PeakOf(water, 19).percent);
    EXPECT_LT(PeakOf(water, 21).percent, 0.005);
    const Outcome cs2 = RunFormula("CS2");
    EXPECT_GT(PeakOf(cs2, 80).percent, PeakOf(cs2, 79).percent);
}

TEST(IsotopeExamples, SecondElementVariantsCountOnce) {
    const Outcome outcome = RunFormula("Cl2Sn2");
    ASSERT_EQ(outcome.run.outcome, IsotopeOutcome::Finished);
    const std::vector<int32_t> masses = MassesOf(outcome);
    ASSERT_EQ(masses.size(), 26u);
    EXPECT_EQ(*std::min_element(masses.begin(), masses.end()), 294);
    EXPECT_EQ(*std::max_element(masses.begin(), masses.end()), 322);
    const auto largest =
        std::max_element(outcome.peaks.begin(), outcome.peaks.end(),
                         [](const Peak& a, const Peak& b) { return a.percent < b.percent; });
    EXPECT_EQ(largest->mass, 308);
    EXPECT_EQ(largest->intensity, 100);
    EXPECT_NEAR(outcome.totalPercent() / 100.0, 1.0, 1e-12);
}

TEST(IsotopeExamples, NoIsotopeDataGivesAnEmptyResult) {
    const Outcome outcome = RunFormula("Tc");
    EXPECT_EQ(outcome.run.outcome, IsotopeOutcome::Finished);
    EXPECT_TRUE(outcome.run.finishingRan);
    EXPECT_TRUE(outcome.peaks.empty());
    EXPECT_TRUE(outcome.finishedPeaks.empty());
}

// --- The limits ---------------------------------------------------------------------------

TEST(IsotopeLimits, MaxNucleiAreAcceptedOneMoreRefusedWithTheTablesUntouched) {
    const Outcome accepted = RunFormula("C15000");
    EXPECT_EQ(accepted.run.outcome, IsotopeOutcome::Finished);
    EXPECT_NEAR(accepted.totalPercent() / 100.0, 1.0, 1e-6);

    auto tables = isotopes::NewTables();
    auto before = isotopes::NewTables();
    std::memset(static_cast<void*>(tables.get()), 0x5a, sizeof(IsotopeTables));
    tables->work.thresholdPercent = 0.001;  // the computation's settings, not its results
    tables->work.enumeratedCombinations = 1500.0;
    tables->sums.reorderFrom = 1e6;
    std::memcpy(static_cast<void*>(before.get()), tables.get(), sizeof(IsotopeTables));
    ASSERT_TRUE(reading::ReadPlain("C15001").ok());
    const int32_t steps = StepCounter;
    const Outcome refused = isotopes::RunOnTable(*tables);
    EXPECT_EQ(refused.run.outcome, IsotopeOutcome::Refused);
    EXPECT_FALSE(refused.run.finishingRan);
    EXPECT_TRUE(refused.progress.empty());
    EXPECT_EQ(StepCounter, steps);
    EXPECT_EQ(std::memcmp(tables.get(), before.get(), sizeof(IsotopeTables)), 0);
}

double LogBinomial(int32_t n, int32_t s, double a) {
    return std::lgamma(n + 1.0) - std::lgamma(s + 1.0) - std::lgamma(n - s + 1.0) +
           s * std::log(a) + (n - s) * std::log1p(-a);
}

TEST(IsotopeLimits, LargeCountsStayInRange) {
    // The literal products overflow here: 5000!/4900! alone is beyond any double.
    const Outcome outcome = RunFormula("C5000H9000");
    ASSERT_EQ(outcome.run.outcome, IsotopeOutcome::Finished);
    for (const Peak& peak : outcome.peaks) {
        ASSERT_TRUE(std::isfinite(peak.percent)) << peak.mass;
        ASSERT_GE(peak.intensity, 0);
        ASSERT_LE(peak.intensity, 100);
    }
    // The level stop leaves out the levels beyond the last one, a few millionths here: the
    // peaks add up to the weight of the levels computed, from the two binomial distributions.
    const int32_t lastLevel = outcome.progress.back().level;
    double computed = 0;
    for (int32_t carbon = 0; carbon <= lastLevel; ++carbon) {
        for (int32_t hydrogen = 0; carbon + hydrogen <= lastLevel; ++hydrogen) {
            computed +=
                std::exp(LogBinomial(5000, carbon, 0.011) + LogBinomial(9000, hydrogen, 0.00015));
        }
    }
    EXPECT_NEAR(outcome.totalPercent() / 100.0, computed, 1e-9);
    EXPECT_NEAR(computed, 1.0, 1e-5);
}

TEST(IsotopeLimits, TooManyMassNumbersStopWithoutWritingPastTheTable) {
    // Boron loses a nucleon and chlorine gains two: every level brings three new masses, and
    // the bulk of the distribution lies beyond level 400.
    ASSERT_TRUE(reading::ReadPlain("B1000Cl1000").ok());
    auto tables = isotopes::NewTables();
    tables->peakMass[MaxPeaks - 1] = 12345;
    tables->peakProbability[MaxPeaks - 1] = 0.5;
    const Outcome outcome = isotopes::RunOnTable(*tables);
    EXPECT_EQ(outcome.run.outcome, IsotopeOutcome::TooManyPeaks);
    EXPECT_FALSE(outcome.run.finishingRan);
    EXPECT_EQ(tables->peakCount, MaxPeaks - 1);
    EXPECT_EQ(tables->peakMass[MaxPeaks - 1], 12345);
    EXPECT_EQ(tables->peakProbability[MaxPeaks - 1], 0.5);
    EXPECT_TRUE(outcome.finishedPeaks.empty());
}

// Each computation marks the peak index with a generation of its own instead of clearing it;
// after 65536 of them the generations come round again, and the index must then be empty.
TEST(IsotopeLimits, ThePeakIndexStartsEmptyWhenItsGenerationsComeRoundAgain) {
    const Outcome fresh = RunFormula("Cl2Sn2");
    ASSERT_EQ(fresh.peaks.size(), 26u);
    auto tables = isotopes::NewTables();
    ASSERT_TRUE(reading::ReadPlain("Cl2Sn2").ok());
    tables->work.peakGeneration = 0;  // the first generation after a wrap
    isotopes::RunOnTable(*tables);
    tables->work.peakGeneration = ~0u << 16;  // the last one before it
    const Outcome again = isotopes::RunOnTable(*tables);
    ASSERT_EQ(again.peaks.size(), fresh.peaks.size());
    for (size_t i = 0; i < fresh.peaks.size(); ++i) {
        EXPECT_EQ(again.peaks[i].mass, fresh.peaks[i].mass);
        EXPECT_EQ(again.peaks[i].percent, fresh.peaks[i].percent);
    }
}
// --- Steps, pumping and STOP ----------------------------------------------------------------

std::vector<int32_t> pumpedAt;
int32_t stopAtStep = -1;  // the pump presses STOP once StepCounter reaches it
bool stopPressed = false;

void RecordingPump() {
    pumpedAt.push_back(StepCounter);
    if (stopAtStep >= 0 && StepCounter >= stopAtStep) {
        stopPressed = true;
    }
}

class PumpTest : public testing::Test {
  protected:
    void SetUp() override {
        pumpedAt.clear();
        stopAtStep = -1;
        stopPressed = false;
        StepCounter = 0;  // the expectations below are relative; far from wrapping around
        isotopes::pumpInTests = RecordingPump;
    }
    void TearDown() override { isotopes::pumpInTests = nullptr; }
};

TEST_F(PumpTest, EveryStepThatIsAMultipleOf16Pumps) {
    // Steps taken one by one, as the enumeration takes them.
    const int32_t before = StepCounter;
    const Outcome outcome = RunFormula("Cl2Sn2", isotopes::Engine::Enumeration);
    ASSERT_GT(outcome.steps, 100);
    std::vector<int32_t> expected;
    for (int32_t step = before + 1; step <= before + outcome.steps; ++step) {
        if (step % 16 == 0) {
            expected.push_back(step);
        }
    }
    EXPECT_EQ(pumpedAt, expected);
    // Pumping takes no step of its own.
    isotopes::pumpInTests = nullptr;
    const Outcome unpumped = RunFormula("Cl2Sn2", isotopes::Engine::Enumeration);
    EXPECT_EQ(unpumped.steps, outcome.steps);
}

TEST_F(PumpTest, ASummedLevelCountsItsCombinationsAsStepsAndPumps) {
    // Summed levels take their combinations' steps at once, and pump once when a multiple of 16
    // lies among them.
    const Outcome enumerated = RunFormula("Sn10", isotopes::Engine::Enumeration);
    pumpedAt.clear();
    const Outcome summed = RunFormula("Sn10", isotopes::Engine::Fast, {0.001, 0.0, false});
    EXPECT_EQ(summed.steps, enumerated.steps);
    ASSERT_EQ(summed.progress.size(), enumerated.progress.size());
    for (size_t i = 1; i < summed.progress.size(); ++i) {
        const int32_t from = summed.progress[i - 1].step;
        const int32_t to = summed.progress[i].step;
        if (to / 16 == from / 16) {
            continue;  // no multiple of 16 passed
        }
        EXPECT_TRUE(std::any_of(pumpedAt.begin(), pumpedAt.end(),
                                [&](int32_t step) { return step > from && step <= to; }))
            << "level " << summed.progress[i].level;
    }
}

TEST_F(PumpTest, TenTinAtomsTakeEveryMultisetOnce) {
    const Outcome outcome = RunFormula("Sn10");
    ASSERT_EQ(outcome.run.outcome, IsotopeOutcome::Finished);
    // Besides the evaluations: a step before levels 0, 1 and the loop, one after every further
    // level, one per finished peak.
    const int32_t furtherLevels = static_cast<int32_t>(outcome.progress.size()) - 1;
    EXPECT_EQ(furtherLevels, 9);
    EXPECT_EQ(outcome.steps - 3 - furtherLevels - static_cast<int32_t>(outcome.peaks.size()),
              92378);
}

TEST_F(PumpTest, StopDuringALevelLetsTheLevelFinish) {
    const int32_t fullStart = StepCounter;
    const Outcome full = RunFormula("Sn10");
    ASSERT_GE(full.progress.size(), 6u);
    ASSERT_EQ(full.progress[4].level, 6);
    // STOP is pressed halfway through level 6, between the progress calls of levels 5 and 6.
    const int32_t intoLevel6 = (full.progress[3].step + full.progress[4].step) / 2 - fullStart;
    ASSERT_TRUE(reading::ReadPlain("Sn10").ok());
    auto tables = isotopes::NewTables();
    const int32_t start = StepCounter;
    stopAtStep = start + intoLevel6;
    const Outcome stopped =
        isotopes::RunOnTable(*tables, [](const Outcome&) { return stopPressed; });
    EXPECT_EQ(stopped.run.outcome, IsotopeOutcome::Stopped);
    EXPECT_FALSE(stopped.run.finishingRan);
    ASSERT_EQ(stopped.progress.size(), 6u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(stopped.progress[i].level, full.progress[i].level);
        EXPECT_EQ(stopped.progress[i].step - start, full.progress[i].step - fullStart);
    }
    EXPECT_EQ(stopped.progress[5].level, 6);
    EXPECT_TRUE(stopped.finishedPeaks.empty());
}

TEST(IsotopeStop, StopDuringFinishingKeepsTheFinishedPeaks) {
    const Outcome full = RunFormula("Cl2Sn2");
    ASSERT_TRUE(reading::ReadPlain("Cl2Sn2").ok());
    auto tables = isotopes::NewTables();
    const Outcome stopped = isotopes::RunOnTable(
        *tables, [](const Outcome& sofar) { return sofar.finishedPeaks.size() == 3; });
    EXPECT_EQ(stopped.run.outcome, IsotopeOutcome::Stopped);
    EXPECT_TRUE(stopped.run.finishingRan);
    ASSERT_EQ(stopped.peaks.size(), 3u);
    EXPECT_EQ(stopped.finishedPeaks, (std::vector<int32_t>{0, 1, 2}));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(stopped.peaks[i].mass, full.peaks[i].mass);
        EXPECT_EQ(stopped.peaks[i].percent, full.peaks[i].percent);
        EXPECT_EQ(stopped.peaks[i].intensity, full.peaks[i].intensity);
    }
    EXPECT_EQ(tables->IsotopeChoice[3], -1);
}

}  // namespace
}  // namespace engine
