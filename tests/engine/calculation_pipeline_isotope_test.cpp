// The isotope rows of a calculation: which peaks get a row, in what form, and what the outcomes
// of the engine become. Expected percents are worked out by hand from the isotope table
// (H 1: 0.99985, 2: 0.00015; O 16: 0.99762, 18: 0.002, 17: 0.00038; Br 79: 0.5069, 81: 0.4931).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/calculation_pipeline.h"
#include "engine/isotope_table.h"
#include "tests/engine/formula_reading.h"

namespace engine {
namespace {

using reading::Formula;

struct Calculation {
    ResultListing listing{};
    std::vector<std::string> rows;
    std::vector<std::pair<int32_t, int32_t>> progress;
    int32_t massNumber = 0;
};

class IsotopeRows : public ::testing::Test {
  protected:
    // stopAfterRows: STOP is pressed once that many rows were added (-1: never).
    Calculation Calculate(const char* formula, int stopAfterRows = -1) {
        const FormulaReading reading =
            ReadFormula(Formula(), formula, [](std::string_view) { return ""; });
        EXPECT_EQ(reading.outcome, ReadOutcome::Read) << formula;
        Calculation run;
        run.massNumber = reading.massNumber;
        run.listing = ListResults(
            CalcMode::IsotopeDistribution, reading.molarMass, Formula(), *m_tables,
            [&] { return stopAfterRows >= 0 && std::ssize(run.rows) >= stopAfterRows; },
            [&](int32_t level, int32_t nuclei) { run.progress.emplace_back(level, nuclei); },
            [&](const ResultRow& row) { run.rows.emplace_back(row.text); }, [] {});
        return run;
    }

    std::unique_ptr<IsotopeTables> m_tables = std::make_unique<IsotopeTables>();
};

// Each row hands back its peak and the percent its text shows rounded.
TEST_F(IsotopeRows, RowsNameTheirPeakInTheResult) {
    const FormulaReading reading =
        ReadFormula(Formula(), "Br2Cl3", [](std::string_view) { return ""; });
    ASSERT_EQ(reading.outcome, ReadOutcome::Read);
    std::vector<ResultRow> rows;
    std::vector<std::string> texts;
    std::vector<std::string> percentTexts;
    const ResultListing listing = ListResults(
        CalcMode::IsotopeDistribution, reading.molarMass, Formula(), *m_tables,
        [] { return false; }, [](int32_t, int32_t) {},
        [&](const ResultRow& row) {
            // The text lasts only for the call.
            rows.push_back({{}, row.index, row.percent, row.percentAt});
            texts.emplace_back(row.text);
            percentTexts.emplace_back(row.PercentText());
        },
        [] {});
    ASSERT_EQ(listing.outcome, ListOutcome::Done);
    ASSERT_GT(rows.size(), 3u);
    const IsotopeResult result = ResultOf(*m_tables);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int32_t peak = rows[i].index;
        char text[64];
        std::snprintf(text, sizeof text, "%d|%d|%.2f%%", result.masses[peak],
                      result.intensities[peak], result.percents[peak]);
        EXPECT_EQ(texts[i], text);
        EXPECT_EQ(rows[i].percent, result.percents[peak]) << texts[i];
        std::snprintf(text, sizeof text, "%.2f%%", result.percents[peak]);
        EXPECT_EQ(percentTexts[i], text);
    }
}

TEST_F(IsotopeRows, RowsInDiscoveryOrderFromPeaksOfAtLeastFiveThousandthsPercent) {
    struct Case {
        const char* formula;
        int32_t massNumber;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        // Peak 21 (0.00006 %) is computed but gets no row.
        {"H2O", 18, {"18|100|99.73%", "19|0|0.07%", "20|0|0.20%"}},
        // The largest peak is the second found: intensities are relative to it.
        {"Br2", 158, {"158|51|25.69%", "160|100|49.99%", "162|49|24.31%"}},
        {"NaF", 42, {"42|100|100.00%"}},
    };
    for (const Case& c : cases) {
        const Calculation run = Calculate(c.formula);
        EXPECT_EQ(run.listing.outcome, ListOutcome::Done) << c.formula;
        EXPECT_TRUE(run.listing.finishingRan) << c.formula;
        EXPECT_EQ(run.rows, c.rows) << c.formula;
        EXPECT_EQ(FormatMass(CalcMode::IsotopeDistribution, false, 0, run.massNumber),
                  std::to_string(c.massNumber))
            << c.formula;
    }
    const Calculation water = Calculate("H2O");
    ASSERT_FALSE(water.progress.empty());
    EXPECT_EQ(water.progress.back(), std::make_pair(2, 3));
    // The dropped peak stays in the result for the diagram.
    const IsotopeResult result = ResultOf(*m_tables);
    EXPECT_EQ(std::vector<int32_t>(result.masses, result.masses + 5),
              (std::vector<int32_t>{18, 19, 20, 21, -1}));
}

TEST_F(IsotopeRows, FifteenThousandNucleiAreComputedAndOneMoreIsRefused) {
    const Calculation limit = Calculate("F15000");
    EXPECT_EQ(limit.listing.outcome, ListOutcome::Done);
    EXPECT_EQ(limit.rows, std::vector<std::string>{"285000|100|100.00%"});
    // Atoms without isotope data are no nuclei of the count: computed, with Tc left out.
    EXPECT_EQ(Calculate("F14999Tc2").listing.outcome, ListOutcome::Incomplete);

    const Calculation over = Calculate("F15001");
    EXPECT_EQ(over.listing.outcome, ListOutcome::NucleiLimit);
    EXPECT_FALSE(over.listing.finishingRan);
    EXPECT_TRUE(over.rows.empty());
    EXPECT_TRUE(over.progress.empty());
    EXPECT_EQ(NucleiLimitMessage(), "The number of nuclei exceeded the limits of 15000!");
}

TEST_F(IsotopeRows, MoreMassNumbersThanThePeakTableHoldsGiveNoRows) {
    const Calculation run = Calculate("B1000Cl1000");
    EXPECT_EQ(run.listing.outcome, ListOutcome::PeakLimit);
    EXPECT_FALSE(run.listing.finishingRan);
    EXPECT_TRUE(run.rows.empty());
    EXPECT_EQ(kPeakLimitMessage, "The number of peaks exceeded the limits of 999!");
}

// The share of the distribution in levels 0 ... K: the chance that at most K nuclei carry an
// isotope other than their element's first, each element's count of them being binomial.
double ShareUpToLevel(const FormulaTables& formula, int32_t lastLevel) {
    std::vector<double> levels{1.0};  // by the number of nuclei that carry another isotope
    for (const FormulaToken& token : formula.TokenTable) {
        if (token.symbolIndex < 0) {
            break;
        }
        if (token.isotopeCount < 2) {
            continue;
        }
        double whole = 0.0;
        for (int32_t i = 0; i < token.isotopeCount; ++i) {
            whole += IsotopeTable[token.firstIsotope + i].abundance;
        }
        const double other = 1.0 - IsotopeTable[token.firstIsotope].abundance / whole;
        const int32_t n = token.count;
        std::vector<double> next(levels.size() + n, 0.0);
        for (int32_t j = 0; j <= n; ++j) {
            const double binomial =
                std::exp(std::lgamma(n + 1.0) - std::lgamma(j + 1.0) - std::lgamma(n - j + 1.0) +
                         j * std::log(other) + (n - j) * std::log1p(-other));
            for (std::size_t k = 0; k < levels.size(); ++k) {
                next[k + j] += levels[k] * binomial;
            }
        }
        levels = std::move(next);
    }
    double share = 0.0;
    for (int32_t k = 0; k <= lastLevel && k < std::ssize(levels); ++k) {
        share += levels[k];
    }
    return share;
}

// The level stop looks at single combinations: where many nuclei of several elements carry
// other isotopes, the levels it leaves out can hold most of the distribution. The rows found
// are listed all the same, and the listing says how much they hold.
TEST_F(IsotopeRows, ResultsMissingAPercentOfTheDistributionAreIncomplete) {
    struct Case {
        const char* formula;
        bool complete;
    };
    const Case cases[] = {
        {"H2O", true},           // all but 5e-11
        {"Sn30", true},          // 99.99 %
        {"Sn12Hg10", true},      // 99.7 %
        {"Sn100", false},        // 97.6 %
        {"Mo9Ru6Nd7", false},    // 88.6 %
        {"W50Mo50", false},      // 48.4 %
        {"W40Mo40Sn10", false},  // nothing found reaches a row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const Calculation run = Calculate(c.formula);
        ASSERT_FALSE(run.progress.empty());
        const double share = ShareUpToLevel(Formula(), run.progress.back().first);
        EXPECT_NEAR(run.listing.foundShare, share, 1e-7 * share);
        EXPECT_EQ(FoundShare(Formula(), ResultOf(*m_tables)), run.listing.foundShare);
        EXPECT_TRUE(run.listing.finishingRan);
        EXPECT_EQ(run.listing.outcome, c.complete ? ListOutcome::Done : ListOutcome::Incomplete);
        EXPECT_EQ(run.listing.foundShare >= CompleteShare, c.complete);
    }
    EXPECT_FALSE(Calculate("W50Mo50").rows.empty());
    EXPECT_TRUE(Calculate("W40Mo40Sn10").rows.empty());
    // Nothing to find: no isotope data.
    EXPECT_EQ(Calculate("Tc").listing.foundShare, 1.0);
}

// The isotope table holds nothing for 22 elements; the distribution is that of the rest of the
// formula, and the listing names what it leaves out.
TEST_F(IsotopeRows, ElementsWithoutIsotopeDataAreLeftOutAndNamed) {
    struct Case {
        const char* formula;
        std::vector<std::string_view> leftOut;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"TcBr2", {"Tc"}, {"158|51|25.69%", "160|100|49.99%", "162|49|24.31%"}},
        {"Tc", {"Tc"}, {}},
        {"Br2PuNpTc", {"Pu", "Np", "Tc"}, {"158|51|25.69%", "160|100|49.99%", "162|49|24.31%"}},
        // Groups are merged into their elements, and none of those lacks isotopes.
        {"Ph2O", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const Calculation run = Calculate(c.formula);
        EXPECT_EQ(run.listing.leftOut, c.leftOut);
        EXPECT_EQ(run.listing.outcome,
                  c.leftOut.empty() ? ListOutcome::Done : ListOutcome::Incomplete);
        if (!c.leftOut.empty()) {
            EXPECT_EQ(run.rows, c.rows);
            EXPECT_EQ(run.listing.foundShare, 1.0);
        }
    }
}

TEST_F(IsotopeRows, StopKeepsTheRowsFinishedBeforeIt) {
    const Calculation beforeFinishing = Calculate("H2O", 0);
    EXPECT_EQ(beforeFinishing.listing.outcome, ListOutcome::Cancelled);
    EXPECT_FALSE(beforeFinishing.listing.finishingRan);
    EXPECT_TRUE(beforeFinishing.rows.empty());

    const Calculation duringFinishing = Calculate("H2O", 1);
    EXPECT_EQ(duringFinishing.listing.outcome, ListOutcome::Cancelled);
    EXPECT_TRUE(duringFinishing.listing.finishingRan);
    EXPECT_EQ(duringFinishing.rows, std::vector<std::string>{"18|100|99.73%"});
}

}  // namespace
}  // namespace engine
