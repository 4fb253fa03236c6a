// The engine's level sums and level stop against the computations that walk every combination:
// today's enumeration and the literal baseline. Levels are summed from the start here
// (enumeratedCombinations 0), so that small formulas, whose walk is short, test the sums.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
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

// The same outcome, peaks, levels, progress calls and steps. Until the discovery order is in
// place the peaks are compared by mass.
void ExpectSame(const Outcome& fast, const Outcome& reference) {
    ASSERT_EQ(fast.run.outcome, reference.run.outcome);
    ASSERT_EQ(fast.run.finished, reference.run.finished);
    ASSERT_EQ(fast.peaks.size(), reference.peaks.size());
    std::map<int32_t, Peak> byMass;
    for (const Peak& peak : fast.peaks) {
        byMass[peak.mass] = peak;
    }
    const double maximum = MaximumPercent(reference);
    for (const Peak& b : reference.peaks) {
        ASSERT_TRUE(byMass.count(b.mass)) << "peak " << b.mass;
        const Peak& a = byMass[b.mass];
        const auto exact = reference.exactSums.find(b.mass);
        const double expected = exact == reference.exactSums.end()
                                    ? b.percent
                                    : static_cast<double>(exact->second * 100.0L);
        EXPECT_TRUE(SamePercent(a.percent, expected))
            << "peak " << b.mass << ": " << a.percent << " against " << expected;
        EXPECT_TRUE(SameIntensity(a, b, maximum)) << "peak " << b.mass;
    }
    EXPECT_EQ(fast.finishedPeaks.size(), reference.finishedPeaks.size());
    ASSERT_EQ(fast.progress.size(), reference.progress.size());
    for (size_t i = 0; i < fast.progress.size(); ++i) {
        EXPECT_EQ(fast.progress[i].level, reference.progress[i].level);
        EXPECT_EQ(fast.progress[i].step - fast.progress[0].step,
                  reference.progress[i].step - reference.progress[0].step);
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

TEST(IsotopeLevelSums, RandomFormulasAgreeWithTheEnumeration) {
    std::mt19937 random(918273);
    for (int trial = 0; trial < 120; ++trial) {
        const std::string formula = RandomFormula(random, 4, 4);
        ExpectSameAsLiteral(formula.c_str(), SumsOnlyExact);
    }
}

}  // namespace
}  // namespace engine
