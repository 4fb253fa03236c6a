#include "engine/mass_calculation.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/token_table.h"
#include "tests/engine/formula_reading.h"

namespace engine {
namespace {

using reading::Formula;
using reading::ReadPlain;

// Masses written out from the element table: H 1.00794, C 12.011, O 15.9994, Na 22.989768,
// S 32.066, Cl 35.4527, Cu 63.546, Tc 98.9063, Pu 244.0642.
constexpr double H = 1.00794, C = 12.011, O = 15.9994, Na = 22.989768, S = 32.066, Cl = 35.4527,
                 Cu = 63.546, Tc = 98.9063, Pu = 244.0642;

TEST(ComputeMolarMass, MolMassAndMassNumber) {
    struct Case {
        const char* formula;
        double molarMass;
        int massNumber;
    };
    const Case cases[] = {
        {"H2O", 2 * H + O, 18},
        {"CuSO4*5H2O", Cu + S + 9 * O + 10 * H, 63 + 32 + 9 * 16 + 10 * 1},
        {"NaCl", Na + Cl, 23 + 35},
        {"C2H5OH", 2 * C + 6 * H + O, 46},
        {"MeOH", C + 4 * H + O, 32},  // the group entry adds nothing of its own
        {"CH3OH", C + 4 * H + O, 32},
        {"Ts", 7 * C + 7 * H + S + 2 * O, 7 * 12 + 7 + 32 + 2 * 16},
        {"H0", 0.0, 0},
        // Without isotope data the rounded average mass stands in for the mass number.
        {"Tc", Tc, 99},
        {"PuO2", Pu + 2 * O, 244 + 32},
        {"H2147483647", 2147483647 * H, 2147483647},  // the largest mass number
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ReadPlain(c.formula).ok()) << c.formula;
        int32_t massNumber = -1;
        EXPECT_DOUBLE_EQ(ComputeMolarMass(Formula(), massNumber), c.molarMass) << c.formula;
        EXPECT_EQ(massNumber, c.massNumber) << c.formula;
    }
}

TEST(ComputeMolarMass, SkipsFreeEntriesWhereverTheyStand) {
    ClearTokenTable(Formula());
    Formula().TokenTable[0] = FormulaToken{{}, 0, 2, 0, 2};     // H2
    Formula().TokenTable[200] = FormulaToken{{}, 7, 1, 13, 3};  // O, after a gap of free entries
    int32_t massNumber = 0;
    EXPECT_DOUBLE_EQ(ComputeMolarMass(Formula(), massNumber), 2 * H + O);
    EXPECT_EQ(massNumber, 18);
}

TEST(ComputeMassPercent, RowsOfThePositiveEntriesAddUpToAHundred) {
    struct Case {
        const char* formula;
        std::string rows;  // symbolText and percent of each entry with a positive count
        double percents[4];
    };
    const double water = 2 * H + O;
    const double vitriol = Cu + S + 9 * O + 10 * H;
    const Case cases[] = {
        {"H2O", "H O", {2 * H * 100.0 / water, O * 100.0 / water}},
        // The water's oxygen is merged into the sulfate's entry.
        {"CuSO4*5H2O",
         "Cu S O H",
         {Cu * 100.0 / vitriol, S * 100.0 / vitriol, 9 * O * 100.0 / vitriol,
          10 * H * 100.0 / vitriol}},
        {"Tc", "Tc", {100.0}},
        {"MeOH",
         "O H C",
         {O * 100.0 / (C + 4 * H + O), 4 * H * 100.0 / (C + 4 * H + O),
          C * 100.0 / (C + 4 * H + O)}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ReadPlain(c.formula).ok()) << c.formula;
        int32_t massNumber = 0;
        const double molarMass = ComputeMolarMass(Formula(), massNumber);
        std::string rows;
        double sum = 0.0;
        int row = 0;
        for (int entry = 0; entry < TokenTableSize && Formula().TokenTable[entry].symbolIndex >= 0;
             ++entry) {
            if (Formula().TokenTable[entry].count <= 0) {
                continue;
            }
            const double percent = ComputeMassPercent(
                Formula(), entry, Formula().TokenTable[entry].symbolIndex, molarMass);
            EXPECT_NEAR(percent, c.percents[row++], 1e-9) << c.formula << " " << entry;
            sum += percent;
            rows += (rows.empty() ? "" : " ") + std::string(Formula().TokenTable[entry].symbolText);
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_NEAR(sum, 100.0, 1e-9) << c.formula;
    }
}

TEST(ComputeMassPercent, CopiesTheLongestSymbolWithItsTerminator) {
    ClearTokenTable(Formula());
    Formula().TokenTable[0] = FormulaToken{"xxxxxxx", 107, 1, 0, 0};
    ComputeMassPercent(Formula(), 0, 107,
                       1.0);  // a group row has no mass: 0 percent, but a symbol
    EXPECT_STREQ(Formula().TokenTable[0].symbolText, "Prop");
}

TEST(CountNuclei, CountsAtomsOfElementsWithIsotopeData) {
    struct Case {
        const char* formula;
        int entries;
        int nuclei;
    };
    const Case cases[] = {
        {"C6H6", 2, 12},
        {"UO2", 2, 3},
        {"TcO4", 2, 4},  // technetium has no isotope data
        {"Tc", 1, 0},
        {"MeOH", 5, 6},  // Me, O, H, C, H; the group entry and the merged H count
                         // nothing
        {"H0", 1, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ReadPlain(c.formula).ok()) << c.formula;
        CountNuclei(Formula());
        EXPECT_EQ(Formula().entryCount, c.entries) << c.formula;
        EXPECT_EQ(Formula().totalNuclei, c.nuclei) << c.formula;
    }
}

TEST(CountNuclei, AFullTableIsWalkedToItsLastEntry) {
    ASSERT_TRUE(ReadPlain(std::string(TokenTableSize, 'H').c_str()).ok());
    CountNuclei(Formula());
    EXPECT_EQ(Formula().entryCount, TokenTableSize);
    EXPECT_EQ(Formula().totalNuclei, TokenTableSize);
}

}  // namespace
}  // namespace engine
