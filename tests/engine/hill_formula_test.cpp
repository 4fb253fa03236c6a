// Element counts in Hill order and the Hill formula, from formulas read as a calculation reads
// them: groups expanded, repeated elements merged.
#include "engine/hill_formula.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/calculation_pipeline.h"
#include "engine/element_table.h"
#include "tests/engine/formula_reading.h"

namespace engine {
namespace {

using reading::Formula;

std::string HillOf(const char* formula) {
    const FormulaReading reading =
        ReadFormula(Formula(), formula, [](std::string_view) { return std::string(); });
    EXPECT_EQ(reading.outcome, ReadOutcome::Read) << formula;
    return HillFormula(CollectHillCounts(Formula()));
}

TEST(HillFormula, CarbonAndHydrogenFirstOnlyWithCarbon) {
    struct Case {
        const char* formula;
        const char* hill;
    };
    const Case cases[] = {
        {"Ph2O", "C12H10O"},         // groups expanded
        {"C2H5OH", "C2H6O"},         // hydrogen merged
        {"MeOH", "CH4O"},            // the group gives no element of its own
        {"CuSO4*5H2O", "CuH10O9S"},  // without carbon all alphabetical, H among them
        {"NaCl", "ClNa"},
        {"HCl", "ClH"},
        {"OCS", "COS"},
        {"CHCl3", "CHCl3"},
        {"Sn(CH3)4", "C4H12Sn"},
        {"CO", "CO"},
        {"H0O", "O"},  // a count of 0 is no element
        {"Tc", "Tc"},
        {"K4[Fe(CN)6]*3H2O", "C6H6FeK4N6O3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HillOf(c.formula), c.hill) << c.formula;
    }
}

TEST(HillFormula, CountsAreTheMergedTotals) {
    HillOf("CH3COOCH2CH3");
    const HillCounts counts = CollectHillCounts(Formula());
    ASSERT_EQ(counts.size, 3);
    EXPECT_EQ(counts.elements[0].count, 4);  // C
    EXPECT_EQ(counts.elements[1].count, 8);  // H
    EXPECT_EQ(counts.elements[2].count, 2);  // O
}

// The keys that sort the calculator's rows give the same order as HillBefore for every pair of
// elements, with carbon and without.
TEST(HillFormula, KeysOrderAsHillBefore) {
    constexpr int32_t Hydrogen = 0;
    constexpr int32_t Silver = 46;
    ASSERT_STREQ(ElementTable[Silver].symbol, "Ag");
    EXPECT_LT(HillKey(CarbonRow, true), HillKey(Hydrogen, true));
    EXPECT_LT(HillKey(Hydrogen, true), HillKey(Silver, true));
    EXPECT_LT(HillKey(Silver, false), HillKey(CarbonRow, false));
    EXPECT_LT(HillKey(CarbonRow, false), HillKey(Hydrogen, false));
    for (const bool carbon : {false, true}) {
        for (int32_t a = 0; a < FirstGroupRow; ++a) {
            for (int32_t b = 0; b < FirstGroupRow; ++b) {
                ASSERT_EQ(HillKey(a, carbon) < HillKey(b, carbon), HillBefore(a, b, carbon))
                    << ElementTable[a].symbol << " " << ElementTable[b].symbol << " " << carbon;
            }
        }
    }
}

}  // namespace
}  // namespace engine
