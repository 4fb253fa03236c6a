// The engine's level sums and level stop against the computations that walk every combination:
// today's enumeration and the literal baseline. Levels are summed from the start here
// (enumeratedCombinations 0), so that small formulas, whose walk is short, test the sums.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/element_table.h"
#include "engine/isotope_distribution.h"
#include "engine/isotope_table.h"
#include "tests/engine/formula_reading.h"
#include "tests/engine/isotope_run.h"

namespace engine {
namespace {

using isotopes::Engine;
using isotopes::Outcome;
using isotopes::Peak;
using isotopes::Settings;
using reading::Formula;

constexpr Settings SumsOnly{0.001, 0.0, false};
constexpr Settings SumsOnlyExact{0.001, 0.0, true};

// Within 1e-12 relative; values below 1e-290 have lost their digits in either computation.
bool SamePercent(double a, double b) {
    return std::abs(a - b) <= 1e-12 * std::abs(b) || std::abs(a - b) < 1e-290;
}

// An intensity may differ only where percent / maximum lies within 1e-9 of a rounding boundary.
bool SameIntensity(const Peak& a, const Peak& b, double maximumPercent) {
    if (a.intensity == b.intensity) {
        return true;
    }
    const double scaled = b.percent / maximumPercent * 100.0;
    return std::abs(scaled - std::floor(scaled) - 0.5) < 1e-9 * std::max(1.0, scaled);
}

double MaximumPercent(const Outcome& outcome) {
    double maximum = 0;
    for (const Peak& peak : outcome.peaks) {
        maximum = std::max(maximum, peak.percent);
    }
    return maximum;
}

// The same outcome, peaks in the same order, levels, progress calls and steps.
void ExpectSame(const Outcome& fast, const Outcome& reference) {
    ASSERT_EQ(fast.run.outcome, reference.run.outcome);
    ASSERT_EQ(fast.run.finishingRan, reference.run.finishingRan);
    ASSERT_EQ(fast.peaks.size(), reference.peaks.size());
    const double maximum = MaximumPercent(reference);
    for (size_t i = 0; i < reference.peaks.size(); ++i) {
        const Peak& a = fast.peaks[i];
        const Peak& b = reference.peaks[i];
        ASSERT_EQ(a.mass, b.mass) << "peak " << i;
        const auto exact = reference.exactSums.find(b.mass);
        const double expected = exact == reference.exactSums.end()
                                    ? b.percent
                                    : static_cast<double>(exact->second * 100.0L);
        EXPECT_TRUE(SamePercent(a.percent, expected))
            << "peak " << b.mass << ": " << a.percent << " against " << expected;
        EXPECT_TRUE(SameIntensity(a, b, maximum)) << "peak " << b.mass;
    }
    EXPECT_EQ(fast.finishedPeaks, reference.finishedPeaks);
    ASSERT_EQ(fast.progress.size(), reference.progress.size());
    for (size_t i = 0; i < fast.progress.size(); ++i) {
        EXPECT_EQ(fast.progress[i].level, reference.progress[i].level);
        EXPECT_EQ(isotopes::StepsBetween(fast.progress[0].step, fast.progress[i].step),
                  isotopes::StepsBetween(reference.progress[0].step, reference.progress[i].step));
    }
    // The enumeration ends a level that overflows the PeakTable at the combination that does
    // it; the sums know that the level overflows, not at which of its combinations.
    if (reference.run.outcome != IsotopeOutcome::TooManyPeaks) {
        EXPECT_EQ(fast.steps, reference.steps);
    }
}

void ExpectSameAsEnumeration(const char* formula, const Settings& settings) {
    SCOPED_TRACE(formula);
    const Outcome fast = isotopes::RunFormula(formula, Engine::Fast, settings);
    const Outcome reference = isotopes::RunFormula(formula, Engine::Enumeration, settings);
    ExpectSame(fast, reference);
}

// Against the literal baseline, percents against the long double sums of its combinations.
void ExpectSameAsLiteral(const char* formula, const Settings& settings) {
    SCOPED_TRACE(formula);
    const Outcome fast = isotopes::RunFormula(formula, Engine::Fast, settings);
    const Outcome reference = isotopes::RunFormula(formula, Engine::AsWritten, settings);
    ExpectSame(fast, reference);
}

TEST(IsotopeLevelSums, SameAsTheEnumerationOnWorkedAndHeavyFormulas) {
    const char* const formulas[] = {
        "C6H6",         "NaF",
        "Cl2",          "Br2",
        "H2O",          "CF4",
        "CS2",          "Cl2Sn2",
        "Tc",           "Tc2Cl",
        "C60",          "Hg10",
        "Sn10",         "Sn12",
        "Xe2Ru3",       "HgBr2",
        "TiSiGeSnPb",   "Mo6S4Se2",
        "Cd5Te3",       "Er2Yb2Dy2",
        "Ru3(CO)12",    "C254H377N65O75S6",
        "C1000",        "Cl40",
        "B1000Cl1000",  "K4[Fe(CN)6]*3H2O",
        "PtCl2(PPh3)2", "C100H202",
    };
    for (const char* formula : formulas) {
        ExpectSameAsEnumeration(formula, SumsOnly);
        ExpectSameAsEnumeration(formula, Settings{});
    }
}

TEST(IsotopeLevelSums, EntriesOfTwoIsotopesAgreeWithTheEnumeration) {
    // Every product is one of two monomials; where all steps are equal, every level brings a
    // single new mass, which needs no ordering.
    const char* const formulas[] = {
        "C5000H9000",  "C100H202", "H2000",     "C300H500N40", "Li3B5",
        "B1000Cl1000", "Cl2",      "C40Cl7Br5", "Ag20Cu30",    "CH4Cl2Ag",
    };
    for (const char* formula : formulas) {
        ExpectSameAsEnumeration(formula, SumsOnly);
        ExpectSameAsEnumeration(formula, Settings{});
    }
}

std::string RandomFormula(std::mt19937& random, int maxElements, int maxCount) {
    static const std::vector<int> rows = [] {
        std::vector<int> several;  // every element with two isotopes or more
        for (int row = 0; row < FirstGroupRow; ++row) {
            if (ElementTable[row].isotopeCount > 1) {
                several.push_back(row);
            }
        }
        return several;
    }();
    std::string formula;
    const int elements = std::uniform_int_distribution<int>(1, maxElements)(random);
    for (int e = 0; e < elements; ++e) {
        formula +=
            ElementTable[rows[std::uniform_int_distribution<size_t>(0, rows.size() - 1)(random)]]
                .symbol;
        formula += std::to_string(std::uniform_int_distribution<int>(1, maxCount)(random));
    }
    return formula;
}

TEST(IsotopeLevelSums, LevelsBetweenTheBoundsOfTheirOwn) {
    // Formulas whose natural level stop needs the band procedure (a level between the bounds,
    // decided down the tree and, for Os7Ge3Zn5, a walk of single combinations).
    for (const char* formula : {"Os7Ge3Zn5", "Se3Zr1Pd2Yb7"}) {
        const int32_t band = isotopes::SharedTables().sumPeaks.bandLevels;
        ExpectSameAsEnumeration(formula, Settings{});
        EXPECT_GT(isotopes::SharedTables().sumPeaks.bandLevels, band) << formula;
    }
}

TEST(IsotopeLevelSums, RandomFormulasAgreeWithTheEnumeration) {
    std::mt19937 random(918273);
    for (int trial = 0; trial < 120; ++trial) {
        const std::string formula = RandomFormula(random, 4, 4);
        ExpectSameAsLiteral(formula.c_str(), SumsOnlyExact);
    }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

using isotopes::Engine;
using isotopes::Outcome;
using isotopes::Settings;

// --- Range: large counts whose first levels lie far below the double range -------------------

double LogBinomial(int32_t n, int32_t j, double a, double b) {
    return std::lgamma(n + 1.0) - std::lgamma(j + 1.0) - std::lgamma(n - j + 1.0) +
           j * std::log(b) + (n - j) * std::log(a);
}

TEST(IsotopeRange, BromineAgainstTheBinomialInLogSpace) {
    for (const int32_t n : {300, 1110, 1200}) {
        const std::string formula = "Br" + std::to_string(n);
        SCOPED_TRACE(formula);
        const Outcome outcome = isotopes::RunFormula(formula.c_str());
        ASSERT_EQ(outcome.run.outcome, IsotopeOutcome::Finished);
        const IsotopeRow& first = IsotopeTable[Formula().TokenTable[0].firstIsotope];
        const IsotopeRow& second = IsotopeTable[Formula().TokenTable[0].firstIsotope + 1];
        // Level j is one combination, j nuclei of the second isotope; a level is significant
        // when it reaches 1e-5 of the largest level so far, itself included.
        std::vector<double> logP;
        double largest = -INFINITY;
        int32_t last = 0;
        for (int32_t j = 0; j <= n; ++j) {
            logP.push_back(LogBinomial(n, j, first.abundance, second.abundance));
            largest = std::max(largest, logP.back());
            last = j;
            if (j >= 2 && !(logP.back() - largest > std::log(1e-5))) {
                break;
            }
        }
        EXPECT_EQ(outcome.progress.back().level, last);
        ASSERT_EQ(outcome.peaks.size(), static_cast<size_t>(last + 1));
        for (int32_t j = 0; j <= last; ++j) {
            const Peak& peak = outcome.peaks[j];
            EXPECT_EQ(peak.mass, n * first.massNumber + j * (second.massNumber - first.massNumber));
            const double expected = 100.0 * std::exp(logP[j]);
            EXPECT_LE(std::abs(peak.percent - expected), 1e-10 * expected + 1e-300)
                << "level " << j << ": " << peak.percent << " against " << expected;
            EXPECT_EQ(peak.intensity,
                      static_cast<int32_t>(std::exp(logP[j] - largest) * 100 + 0.5));
        }
    }
}

// In long double: lgamma(1501) in double alone is off by 1e-12 relative.
long double LongLogBinomial(int32_t n, int32_t j, const IsotopeRow* rows) {
    return std::lgamma(n + 1.0L) - std::lgamma(j + 1.0L) - std::lgamma(n - j + 1.0L) +
           j * std::log(static_cast<long double>(rows[1].abundance)) +
           (n - j) * std::log(static_cast<long double>(rows[0].abundance));
}

TEST(IsotopeRange, TwoEntriesOfOneOffsetAgainstTheirConvolutionInLogSpace) {
    // Each level is one mass, the sum over s of two binomials; these levels come from a
    // recurrence over the levels before them, long after the enumeration's first levels round
    // to zero.
    for (const char* formula : {"Cl40Br30", "Cu900Ag700", "Cl1500Br1000"}) {
        SCOPED_TRACE(formula);
        const Outcome outcome = isotopes::RunFormula(formula);
        ASSERT_EQ(outcome.run.outcome, IsotopeOutcome::Finished);
        int32_t n[2];
        const IsotopeRow* rows[2];
        int32_t base = 0;
        for (int e = 0; e < 2; ++e) {
            n[e] = Formula().TokenTable[e].count;
            rows[e] = IsotopeTable + Formula().TokenTable[e].firstIsotope;
            base += n[e] * rows[e][0].massNumber;
        }
        const int32_t step = rows[0][1].massNumber - rows[0][0].massNumber;
        ASSERT_EQ(step, rows[1][1].massNumber - rows[1][0].massNumber);
        ASSERT_EQ(outcome.progress.back().level + 1, static_cast<int32_t>(outcome.peaks.size()));
        for (int32_t k = 0; k < static_cast<int32_t>(outcome.peaks.size()); ++k) {
            long double largest = -INFINITY;
            std::vector<long double> terms;
            for (int32_t s = std::max(0, k - n[1]); s <= std::min(k, n[0]); ++s) {
                terms.push_back(LongLogBinomial(n[0], s, rows[0]) +
                                LongLogBinomial(n[1], k - s, rows[1]));
                largest = std::max(largest, terms.back());
            }
            long double sum = 0;
            for (const long double term : terms) {
                sum += std::exp(term - largest);
            }
            const double expected = static_cast<double>(100.0L * std::exp(largest) * sum);
            EXPECT_EQ(outcome.peaks[k].mass, base + k * step);
            EXPECT_LE(std::abs(outcome.peaks[k].percent - expected), 1e-12 * expected + 1e-300)
                << "level " << k << ": " << outcome.peaks[k].percent << " against " << expected;
        }
    }
}

TEST(IsotopeRange, LargeCountsGiveTheirWholeDistribution) {
    // Their first levels round to zero in plain doubles, and did in the enumeration.
    for (const char* formula : {"Cl3000", "Ag1200", "Cu2500", "Br1200", "C5000H9000"}) {
        SCOPED_TRACE(formula);
        const Outcome outcome = isotopes::RunFormula(formula);
        ASSERT_EQ(outcome.run.outcome, IsotopeOutcome::Finished);
        ASSERT_FALSE(outcome.peaks.empty());
        EXPECT_NEAR(outcome.totalPercent(), 100.0, 1e-3);
        EXPECT_EQ(
            MaximumPercent(outcome) > 0 ? 100 : 0,
            std::max_element(outcome.peaks.begin(), outcome.peaks.end(),
                             [](const Peak& a, const Peak& b) { return a.intensity < b.intensity; })
                ->intensity);
    }
}

TEST(IsotopeRange, MoreMassesThanThePeakTableHoldsSaySo) {
    // All of these used to finish with every peak at zero.
    for (const char* formula : {"Sn15000", "Br2000", "Hg5000"}) {
        SCOPED_TRACE(formula);
        const Outcome outcome = isotopes::RunFormula(formula);
        EXPECT_EQ(outcome.run.outcome, IsotopeOutcome::TooManyPeaks);
        EXPECT_FALSE(outcome.run.finishingRan);
        EXPECT_TRUE(outcome.finishedPeaks.empty());
    }
}

// --- The band: thresholds tuned between the bounds of a level -------------------------------

// Per level k >= 2 of the literal walk with levels forced: the largest peak before and after it
// and its largest combination.
struct LevelBounds {
    int32_t k;
    double before;
    double after;
    double best;
};

std::vector<LevelBounds> BoundsOfEveryLevel() {
    int32_t firstLevels = 1;  // the evaluations of levels 0 and 1
    for (const FormulaToken& token : Formula().TokenTable) {
        if (token.symbolIndex < 0) {
            break;
        }
        if (token.count > 0 && token.isotopeCount > 1) {
            firstLevels += token.isotopeCount - 1;
        }
    }
    std::map<int32_t, double> peaks;
    double maximum = 0;
    double best = 0;
    int32_t evaluations = 0;
    std::vector<LevelBounds> bounds;
    double before = 0;
    auto evaluation = [&](int32_t mass, double p) {
        if (++evaluations == firstLevels + 1) {
            before = maximum;
        }
        maximum = std::max(maximum, peaks[mass] += p);
        best = std::max(best, p);
    };
    auto level = [&](int32_t k, int) {
        bounds.push_back({k, before, maximum, best});
        before = maximum;
        best = 0;
    };
    baseline::EvaluationTrace trace(evaluation);
    baseline::LevelTrace levelTrace(level);
    baseline::LiteralOptions options;
    options.forceLevels = Formula().totalNuclei;
    options.trace = &trace;
    options.levelTrace = &levelTrace;
    CountNuclei(Formula());
    baseline::ComputeAsWritten(
        Formula(), isotopes::SharedTables(), [] { return false; }, [](int32_t, int32_t) {},
        [](int32_t) {}, [] {}, options);
    return bounds;
}

// Whether the level's bounds leave room between them, where a threshold can be tuned.
bool HasABand(const LevelBounds& level) {
    return level.before > 0 && level.after > level.before * (1 + 1e-6);
}

// One level with a band of the formula read last, chosen at random; none if it has none.
std::optional<LevelBounds> RandomLevelWithABand(std::mt19937& random) {
    std::vector<LevelBounds> candidates;
    for (const LevelBounds& level : BoundsOfEveryLevel()) {
        if (HasABand(level)) {
            candidates.push_back(level);
        }
    }
    if (candidates.empty()) {
        return std::nullopt;
    }
    return candidates[std::uniform_int_distribution<size_t>(0, candidates.size() - 1)(random)];
}

// A threshold (in percent) that puts level `level` between its bounds: log-uniform inside,
// or close to one end.
double ThresholdInTheBand(const LevelBounds& level, std::mt19937& random) {
    const double low = level.best / level.after;
    const double high = level.best / level.before;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double theta = 0;
    if (unit(random) < 0.4) {
        const double closeness = std::pow(10.0, -3.0 - 4.0 * unit(random));
        theta = unit(random) < 0.5 ? low * (1 + closeness) : high * (1 - closeness);
    } else {
        theta = low * std::pow(high / low, unit(random));
    }
    return theta * 100.0;
}

TEST(IsotopeBand, ThresholdsTunedBetweenTheBoundsGiveTheWalksOutcome) {
    std::mt19937 random(4711);
    int32_t tuned = 0;
    const int32_t bandBefore = isotopes::SharedTables().sumPeaks.bandLevels;
    const int32_t walksBefore = isotopes::SharedTables().sumPeaks.walkedPlacements;
    const int32_t singlesBefore = isotopes::SharedTables().sumPeaks.walkedCombinations;
    for (int trial = 0; trial < 200; ++trial) {
        const std::string formula = RandomFormula(random, 3, 4);
        SCOPED_TRACE(formula);
        ASSERT_TRUE(reading::ReadPlain(formula.c_str()).ok());
        const std::optional<LevelBounds> level = RandomLevelWithABand(random);
        if (!level) {
            continue;
        }
        const double threshold = ThresholdInTheBand(*level, random);
        SCOPED_TRACE(testing::Message() << "level " << level->k << " threshold " << threshold);
        ExpectSameAsLiteral(formula.c_str(), Settings{threshold, 0.0, false});
        ++tuned;
    }
    EXPECT_GT(tuned, 100);
    // The bounds alone decided none of these levels, and some needed single combinations.
    EXPECT_GT(isotopes::SharedTables().sumPeaks.bandLevels - bandBefore, 50);
    EXPECT_GT(isotopes::SharedTables().sumPeaks.walkedPlacements - walksBefore, 10);
    EXPECT_GT(isotopes::SharedTables().sumPeaks.walkedCombinations - singlesBefore, 10);
    std::printf("band levels %d, placements walked %d, single combinations %d\n",
                isotopes::SharedTables().sumPeaks.bandLevels - bandBefore,
                isotopes::SharedTables().sumPeaks.walkedPlacements - walksBefore,
                isotopes::SharedTables().sumPeaks.walkedCombinations - singlesBefore);
}

TEST(IsotopeBand, ChainsOutOfTableOrderGiveTheWalksOutcome) {
    // The level sums multiply the entries in an order of their own; a level of the band reads
    // the table order's suffixes, from the chain where it starts with the table's entries and
    // from tables of their own after that.
    std::mt19937 random(2718);
    int32_t reordered = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const std::string formula = RandomFormula(random, 3, 4);
        SCOPED_TRACE(formula);
        ASSERT_TRUE(reading::ReadPlain(formula.c_str()).ok());
        const std::optional<LevelBounds> level = RandomLevelWithABand(random);
        if (!level) {
            continue;
        }
        Settings settings{ThresholdInTheBand(*level, random), 0.0, false, 0.0};
        SCOPED_TRACE(testing::Message() << "threshold " << settings.thresholdPercent);
        const int32_t band = isotopes::SharedTables().sumPeaks.bandLevels;
        ExpectSameAsLiteral(formula.c_str(), settings);
        const LevelSumWork& sums = isotopes::SharedTables().sums;
        if (!sums.tableIsChain && isotopes::SharedTables().sumPeaks.bandLevels > band) {
            ++reordered;
        }
    }
    EXPECT_GT(reordered, 10);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// STOP pressed by the pump once the counter passes `stopAfterStep`; what the walk had done then.
int32_t stopStart = 0;
int32_t stopAfterStep = 0;
bool stopPressed = false;
int32_t walkedAtStop = 0;

void PressStopOnce() {
    if (!stopPressed && isotopes::StepsBetween(stopStart, StepCounter) > stopAfterStep) {
        stopPressed = true;
        walkedAtStop = isotopes::SharedTables().sumPeaks.walkedCombinations;
    }
}

Outcome RunWithStop(const char* formula, Engine engine, const Settings& settings, int32_t stepsIn) {
    EXPECT_TRUE(reading::ReadPlain(formula).ok());
    stopPressed = false;
    isotopes::KeepStepCounterInRange();
    stopStart = StepCounter;
    stopAfterStep = stepsIn;
    isotopes::pumpInTests = PressStopOnce;
    const Outcome outcome = isotopes::RunOnTable(
        isotopes::SharedTables(), [](const Outcome&) { return stopPressed; }, engine, settings);
    isotopes::pumpInTests = nullptr;
    return outcome;
}

TEST(IsotopeBand, StopDuringAWalkLetsTheLevelFinish) {
    // Band levels whose walk evaluates single combinations, each a step that may pump: STOP
    // pressed there takes effect when the level ends, as in the literal walk.
    std::mt19937 random(99);
    int32_t stoppedInWalks = 0;
    for (int trial = 0; trial < 300 && stoppedInWalks < 3; ++trial) {
        const std::string formula = RandomFormula(random, 3, 4);
        SCOPED_TRACE(formula);
        ASSERT_TRUE(reading::ReadPlain(formula.c_str()).ok());
        const std::vector<LevelBounds> bounds = BoundsOfEveryLevel();
        const auto level = std::find_if(bounds.begin(), bounds.end(), HasABand);
        if (level == bounds.end()) {
            continue;
        }
        const Settings settings{ThresholdInTheBand(*level, random), 0.0, false};
        isotopes::KeepStepCounterInRange();
        const int32_t fullStart = StepCounter;
        const Outcome full = isotopes::RunFormula(formula.c_str(), Engine::Fast, settings);
        for (size_t i = 1; i < full.progress.size(); ++i) {
            const int32_t stepsIn = isotopes::StepsBetween(fullStart, full.progress[i - 1].step);
            const Outcome fast = RunWithStop(formula.c_str(), Engine::Fast, settings, stepsIn);
            const int32_t walkedAfter = isotopes::SharedTables().sumPeaks.walkedCombinations;
            if (!stopPressed || walkedAfter == walkedAtStop) {
                continue;  // STOP did not come while single combinations were walked
            }
            const Outcome literal =
                RunWithStop(formula.c_str(), Engine::AsWritten, settings, stepsIn);
            EXPECT_EQ(fast.run.outcome, IsotopeOutcome::Stopped);
            EXPECT_EQ(literal.run.outcome, IsotopeOutcome::Stopped);
            ASSERT_EQ(fast.progress.size(), literal.progress.size());
            EXPECT_EQ(fast.progress.size(), i + 2);  // level i finished, then the closing call
            for (size_t j = 0; j < fast.progress.size(); ++j) {
                EXPECT_EQ(fast.progress[j].level, literal.progress[j].level);
            }
            ++stoppedInWalks;
            break;
        }
    }
    EXPECT_GT(stoppedInWalks, 0);
}

}  // namespace
}  // namespace engine
