// The engine against three oracles that share none of its computation: the literal walk (the
// same algorithm without its shortcuts: it must give the same result; it ends with the engine's
// own finishing of the intensities and takes the engine's steps), IsoSpec and a plain
// convolution over the nuclei (the exact distribution, of which the level stop may omit some).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/reference_distribution.h"
#include "engine/element_table.h"
#include "engine/isotope_distribution.h"
#include "engine/isotope_table.h"
#include "engine/token_table.h"
#include "tests/engine/formula_reading.h"
#include "tests/engine/isotope_run.h"

namespace engine {
namespace {

using isotopes::Engine;
using isotopes::Outcome;
using isotopes::Peak;
using reading::Formula;

// The same peaks in the same order, percents to 1e-12 relative, the same intensities, levels
// and steps.
void ExpectSameAsWritten(const char* formula) {
    SCOPED_TRACE(formula);
    const Outcome fast = isotopes::RunFormula(formula, Engine::Fast);
    const Outcome literal = isotopes::RunFormula(formula, Engine::AsWritten);
    ASSERT_EQ(fast.run.outcome, literal.run.outcome);
    ASSERT_EQ(fast.peaks.size(), literal.peaks.size());
    for (size_t i = 0; i < fast.peaks.size(); ++i) {
        const Peak& a = fast.peaks[i];
        const Peak& b = literal.peaks[i];
        EXPECT_EQ(a.mass, b.mass) << "peak " << i;
        EXPECT_LE(std::abs(a.percent - b.percent), 1e-12 * std::abs(b.percent))
            << "peak " << a.mass << ": " << a.percent << " against " << b.percent;
        EXPECT_EQ(a.intensity, b.intensity) << "peak " << a.mass;
    }
    EXPECT_EQ(fast.finishedPeaks, literal.finishedPeaks);
    ASSERT_EQ(fast.progress.size(), literal.progress.size());
    for (size_t i = 0; i < fast.progress.size(); ++i) {
        EXPECT_EQ(fast.progress[i].level, literal.progress[i].level);
        EXPECT_EQ(fast.progress[i].step - fast.progress[0].step,
                  literal.progress[i].step - literal.progress[0].step);
    }
    EXPECT_EQ(fast.steps, literal.steps);
}

TEST(IsotopeAsWritten, SameResultOnEverydayAndHeavyFormulas) {
    const char* const formulas[] = {
        "C6H6",
        "NaF",
        "Cl2",
        "Br2",
        "H2O",
        "CF4",
        "CS2",
        "Cl2Sn2",
        "Tc",
        "C60",
        "Hg10",
        "Sn10",
        "C254H377N65O75S6",
        "CuSO4*5H2O",
        "K4[Fe(CN)6]*3H2O",
        "SnCl4",
        "Fe2(SO4)3",
        "C100H202",
        "[V{N(SiMe3)2}3]",
        "Na2SO4*10aq",
        "HgBr2",
        "Xe2Ru3",
        "PtCl2(PPh3)2",
        "Mo(CO)6",
        "C1000",
        "Cl40",
        "Ca3(PO4)2",
        "TiSiGeSnPb",
    };
    for (const char* formula : formulas) {
        ExpectSameAsWritten(formula);
    }
}

// An independent exact distribution: every nucleus convolved in, one after the other.
std::map<int32_t, double> Convolution() {
    std::map<int32_t, double> distribution{{0, 1.0}};
    for (const FormulaToken& token : Formula().TokenTable) {
        if (token.symbolIndex < 0) {
            break;
        }
        for (int32_t atom = 0; atom < token.count && token.isotopeCount > 0; ++atom) {
            std::map<int32_t, double> next;
            for (const auto& [mass, p] : distribution) {
                for (int32_t i = 0; i < token.isotopeCount; ++i) {
                    const IsotopeRow& row = IsotopeTable[token.firstIsotope + i];
                    next[mass + row.massNumber] += p * row.abundance;
                }
            }
            distribution.swap(next);
        }
    }
    if (distribution.size() == 1 && distribution.begin()->first == 0) {
        distribution.clear();  // no nucleus with isotope data
    }
    return distribution;
}

// Every combination the engine evaluated is one of the exact distribution's, so a peak can
// only fall short of the exact one, and by no more than the levels left out weigh together.
// Returns that weight, which the engine's own total gives: callers bound it, or a result
// short everywhere would pass.
double ExpectBelowExactByTheOmittedWeight(const Outcome& outcome,
                                          const std::map<int32_t, double>& exact,
                                          double tolerance) {
    double exactTotal = 0;  // 1 unless an element's abundances do not add up to 1
    for (const auto& [mass, p] : exact) {
        exactTotal += p;
    }
    const double omitted = std::max(0.0, exactTotal - outcome.totalPercent() / 100.0);
    double covered = 0;
    for (const Peak& peak : outcome.peaks) {
        const auto it = exact.find(peak.mass);
        const double expected = it == exact.end() ? 0.0 : it->second;
        covered += expected;
        const double p = peak.percent / 100.0;
        EXPECT_LE(p, expected + tolerance) << "peak " << peak.mass;
        EXPECT_LE(expected - p, omitted + tolerance) << "peak " << peak.mass;
    }
    EXPECT_LE(exactTotal - covered, omitted + tolerance) << "masses the engine never found";
    return omitted;
}

TEST(IsotopeOracles, IsoSpecAgreesPeakByPeak) {
    // IsoSpec scales every element's abundances to add up to 1, which those of Ru and Lu in
    // our table do not; the convolution below takes them as they are.
    // Each of these reaches every level, or leaves out levels weighing less than 1e-9: every
    // peak then equals IsoSpec's within 1e-9.
    const char* const complete[] = {
        "Cl2",   "Br2", "CS2", "Cl2Sn2", "SnCl4",  "Sn10", "Hg10",
        "HgBr2", "NaF", "CF4", "H2O",    "Xe2Mo3", "Br20", "TiSiGeSnPb",
    };
    for (const char* formula : complete) {
        SCOPED_TRACE(formula);
        ASSERT_TRUE(reading::ReadPlain(formula).ok());
        auto tables = isotopes::NewTables();
        const Outcome outcome = isotopes::RunOnTable(*tables);
        const oracle::IsoSpecInput input(Formula());
        const std::map<int32_t, double> exact =
            oracle::ByNominalMass(oracle::IsoSpecEnvelope(input, 1.0 - 1e-13));
        ASSERT_LT(ExpectBelowExactByTheOmittedWeight(outcome, exact, 1e-12), 1e-9);
        for (const auto& [mass, p] : exact) {
            const auto found =
                std::find_if(outcome.peaks.begin(), outcome.peaks.end(),
                             [mass = mass](const Peak& peak) { return peak.mass == mass; });
            const double engine = found == outcome.peaks.end() ? 0.0 : found->percent / 100.0;
            EXPECT_NEAR(engine, p, 1e-9) << "peak " << mass;
        }
    }
}

TEST(IsotopeOracles, IsoSpecBoundsWhatTheLevelStopLeavesOut) {
    // Larger formulas stop early: their peaks fall short of IsoSpec's by at most what the
    // omitted levels weigh, which is itself small.
    const char* const stopping[] = {"C6H6",       "C60",      "C254H377N65O75S6",
                                    "CuSO4*5H2O", "C100H202", "K4[Fe(CN)6]*3H2O",
                                    "C1000",      "Cl40"};
    for (const char* formula : stopping) {
        SCOPED_TRACE(formula);
        ASSERT_TRUE(reading::ReadPlain(formula).ok());
        auto tables = isotopes::NewTables();
        const Outcome outcome = isotopes::RunOnTable(*tables);
        const oracle::IsoSpecInput input(Formula());
        const std::map<int32_t, double> exact =
            oracle::ByNominalMass(oracle::IsoSpecEnvelope(input, 1.0 - 1e-10));
        EXPECT_LT(ExpectBelowExactByTheOmittedWeight(outcome, exact, 1e-10), 1e-5);
    }
}

TEST(IsotopeOracles, ConvolutionOfTinyFormulas) {
    const char* const tiny[] = {"H2",     "Lu2", "O2",   "Cl2", "Br2", "CS2", "Sn2",  "Hg3",
                                "Cl2Sn2", "H2O", "SnCl", "Xe3", "KCl", "Tc",  "Tc2Cl"};
    for (const char* formula : tiny) {
        SCOPED_TRACE(formula);
        ASSERT_TRUE(reading::ReadPlain(formula).ok());
        auto tables = isotopes::NewTables();
        const Outcome outcome = isotopes::RunOnTable(*tables);
        ASSERT_EQ(outcome.run.outcome, IsotopeOutcome::Finished);
        // The levels left out, if any, weigh next to nothing.
        EXPECT_LT(ExpectBelowExactByTheOmittedWeight(outcome, Convolution(), 1e-12), 1e-9);
    }
}

TEST(IsotopeOracles, RandomFormulasAgreeWithConvolutionAndTheLiteralComputation) {
    std::vector<int> rows;  // every element with two isotopes or more
    for (int row = 0; row < FirstGroupRow; ++row) {
        if (ElementTable[row].isotopeCount > 1) {
            rows.push_back(row);
        }
    }
    std::mt19937 random(20261218);
    for (int trial = 0; trial < 60; ++trial) {
        std::string formula;
        const int elements = std::uniform_int_distribution<int>(1, 3)(random);
        for (int e = 0; e < elements; ++e) {
            const int row = rows[std::uniform_int_distribution<size_t>(0, rows.size() - 1)(random)];
            formula += ElementTable[row].symbol;
            formula += std::to_string(std::uniform_int_distribution<int>(1, 4)(random));
        }
        SCOPED_TRACE(formula);
        ASSERT_TRUE(reading::ReadPlain(formula.c_str()).ok());
        auto tables = isotopes::NewTables();
        const Outcome outcome = isotopes::RunOnTable(*tables);
        ASSERT_EQ(outcome.run.outcome, IsotopeOutcome::Finished);
        EXPECT_LT(ExpectBelowExactByTheOmittedWeight(outcome, Convolution(), 1e-12), 1e-5);
        ExpectSameAsWritten(formula.c_str());
    }
}

}  // namespace
}  // namespace engine
