// Invariants of the fixed chemistry tables that the mass number and the isotope engine rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/element_table.h"
#include "engine/group_table.h"
#include "engine/isotope_table.h"
#include "engine/token_table.h"
#include "tests/engine/formula_reading.h"

namespace engine {
namespace {

using reading::Formula;

// 115 - 105 leaves ten group rows, in the same order as GroupTable: row FirstGroupRow + i belongs
// to GroupTable[i], which the group tests below depend on.
TEST(ElementTable, HoldsElementsThenGroupsWithTheirSymbols) {
    static_assert(ElementCount == 115 && FirstGroupRow == 105);
    EXPECT_STREQ(ElementTable[0].symbol, "H");
    EXPECT_STREQ(ElementTable[91].symbol, "U");
    EXPECT_STREQ(ElementTable[104].symbol, "Ha");
    const char* groups[] = {"Me", "Et", "Prop", "But", "Pen", "Hex", "Ph", "Cp", "Ts", "aq"};
    for (int i = 0; i < GroupCount; ++i) {
        const ElementRow& row = ElementTable[FirstGroupRow + i];
        EXPECT_STREQ(row.symbol, groups[i]);
        // A group's mass comes from the atoms it expands to. A mass in its own row would be
        // counted on top of them: Me already gives 12.011 + 3 * 1.00794 = 15.03482 through its
        // parts.
        EXPECT_EQ(row.averageMass, 0.0) << row.symbol;
        EXPECT_EQ(row.firstIsotope, 0) << row.symbol;
        // The count is what says there are no isotopes; a firstIsotope of 0 alone would point at
        // hydrogen's run.
        EXPECT_EQ(row.isotopeCount, 0) << row.symbol;
    }
    for (const ElementRow& row : ElementTable) {
        const size_t length = std::strlen(row.symbol);
        // Symbols are copied into a token's symbolText, so their length is bounded. The longest,
        // Prop, takes five bytes with its terminator.
        EXPECT_TRUE(length >= 1 && length <= 4) << row.symbol;
    }
}

TEST(ElementTable, ElementMassesRiseButForTheNaturalInversions) {
    // Ar/K, Co/Ni, Te/I, Th/Pa, U/Np and Pu/Am are the natural inversions of atomic weight,
    // and Bk has the mass of Cm; any other fall points at a row typed into the wrong place.
    const std::string inversions = " K Ni I Pa Np Am ";
    for (int i = 1; i < FirstGroupRow; ++i) {
        const ElementRow& row = ElementTable[i];
        // The blanks on both sides make this a match of whole symbols. Without them "N" would be
        // found inside "Ni" and nitrogen would go unchecked. The list names the second element of
        // each pair, the one whose mass falls below the row before it.
        if (inversions.find(" " + std::string(row.symbol) + " ") != std::string::npos) {
            continue;
        }
        EXPECT_GE(row.averageMass, ElementTable[i - 1].averageMass) << row.symbol;
    }
}

TEST(IsotopeTable, RunsAreConsecutiveInElementOrderAndEndWithUranium) {
    // The row where the next run must begin. Hydrogen's two isotopes take rows 0 and 1, so helium
    // has to start at row 2.
    int nextRow = 0;
    for (int i = 0; i < FirstGroupRow; ++i) {
        const ElementRow& row = ElementTable[i];
        // An element without isotopes holds 0 instead of the running position and does not advance
        // it, so the next run joins directly to the previous one.
        if (row.isotopeCount == 0) {
            EXPECT_EQ(row.firstIsotope, 0) << row.symbol;
            continue;
        }
        EXPECT_EQ(row.firstIsotope, nextRow) << row.symbol;
        nextRow += row.isotopeCount;
    }
    EXPECT_EQ(nextRow, IsotopeCount);
    EXPECT_EQ(IsotopeCount, 287);
    const ElementRow& uranium = ElementTable[91];
    // Uranium starts at row 284 and has three isotopes: 284 + 3 - 1 = 286, the last of the 287
    // rows.
    EXPECT_EQ(uranium.firstIsotope + uranium.isotopeCount - 1, 286);
}

TEST(IsotopeTable, FirstRowIsTheMostAbundantAndAbundancesAddUpToOne) {
    for (int i = 0; i < FirstGroupRow; ++i) {
        const ElementRow& row = ElementTable[i];
        double sum = 0.0;
        for (int k = 0; k < row.isotopeCount; ++k) {
            const IsotopeRow& isotope = IsotopeTable[row.firstIsotope + k];
            sum += isotope.abundance;
            if (k > 0) {
                // Strictly greater, so no other isotope ties with the first row and the main
                // isotope is unambiguous. Later rows may be equal to each other, which is why the
                // check below uses >=.
                EXPECT_GT(IsotopeTable[row.firstIsotope].abundance, isotope.abundance)
                    << row.symbol << " " << isotope.massNumber;
                // Falling abundance; Ge 73 and 76 share 0.078 and stand in that order.
                EXPECT_GE(IsotopeTable[row.firstIsotope + k - 1].abundance, isotope.abundance)
                    << row.symbol << " " << isotope.massNumber;
            }
        }
        // Elements without isotope data have a sum of 0 and would fail here. The tolerance just
        // admits ruthenium, whose sum is 0.00031 too high.
        if (row.isotopeCount > 0) {
            // Ru (1.00031) and Lu exceed 1 slightly: the table's last digits are rounded.
            EXPECT_NEAR(sum, 1.0, 4e-4) << row.symbol;
        }
    }
}

TEST(IsotopeTable, MassNumbersLieNearTheAverageMass) {
    // Catches an isotope run attached to the wrong element.
    for (int i = 0; i < FirstGroupRow; ++i) {
        const ElementRow& row = ElementTable[i];
        for (int k = 0; k < row.isotopeCount; ++k) {
            const int massNumber = IsotopeTable[row.firstIsotope + k].massNumber;
            // The difference is a double, so the overload from <cmath> keeps its fraction: for
            // copper, 63 - 63.546 gives 0.546.
            EXPECT_LT(std::abs(massNumber - row.averageMass), 9.0) << row.symbol;
        }
    }
}

TEST(IsotopeTable, Lanthanum) {
    // The row index is the atomic number less one, so lanthanum, number 57, stands in row 56.
    const ElementRow& lanthanum = ElementTable[56];
    ASSERT_STREQ(lanthanum.symbol, "La");
    ASSERT_EQ(lanthanum.isotopeCount, 2);
    EXPECT_EQ(IsotopeTable[lanthanum.firstIsotope].massNumber, 139);
    // Exact comparison works because both sides come from the same decimal literal. The sum below
    // goes through an addition and is compared with a few units of rounding allowed.
    EXPECT_EQ(IsotopeTable[lanthanum.firstIsotope].abundance, 0.9991);
    EXPECT_EQ(IsotopeTable[lanthanum.firstIsotope + 1].massNumber, 138);
    EXPECT_EQ(IsotopeTable[lanthanum.firstIsotope + 1].abundance, 0.0009);
    EXPECT_DOUBLE_EQ(IsotopeTable[lanthanum.firstIsotope].abundance +
                         IsotopeTable[lanthanum.firstIsotope + 1].abundance,
                     1.0);
}

TEST(IsotopeTable, TheTwentyTwoElementsWithoutIsotopes) {
    const std::string expected =
        "Tc Pm Po At Rn Fr Ra Ac Pa Np Pu Am Cm Bk Cf Es Fm Md No Lr Ku Ha ";
    // Collected in table order with a blank after every symbol, the last included, as in the
    // expected text. The loop stops before the group rows, which have no isotopes either.
    std::string without;
    for (int i = 0; i < FirstGroupRow; ++i) {
        if (ElementTable[i].isotopeCount == 0) {
            without += std::string(ElementTable[i].symbol) + " ";
        }
    }
    EXPECT_EQ(without, expected);
}

TEST(GroupTable, ExpansionsGiveTheGroupMasses) {
    struct Case {
        const char* symbol;
        double mass;  // written out from C 12.011, H 1.00794, S 32.066, O 15.9994
    };
    const Case cases[] = {
        {"Me", 12.011 + 3 * 1.00794},
        {"Et", 2 * 12.011 + 5 * 1.00794},
        {"Prop", 3 * 12.011 + 7 * 1.00794},
        {"But", 4 * 12.011 + 9 * 1.00794},
        {"Pen", 5 * 12.011 + 11 * 1.00794},
        {"Hex", 6 * 12.011 + 13 * 1.00794},
        {"Ph", 6 * 12.011 + 5 * 1.00794},
        {"Cp", 5 * 12.011 + 5 * 1.00794},
        {"Ts", 7 * 12.011 + 7 * 1.00794 + 32.066 + 2 * 15.9994},
        {"aq", 2 * 1.00794 + 15.9994},
    };
    for (int i = 0; i < GroupCount; ++i) {
        const GroupRow& group = GroupTable[i];
        ASSERT_STREQ(ElementTable[FirstGroupRow + i].symbol, cases[i].symbol);
        double mass = 0.0;
        for (int k = 0; k < group.partCount; ++k) {
            const GroupPart& part = group.parts[k];
            // For aq this adds 2 * 1.00794 and 15.9994, giving 18.01528. Parts name their elements
            // by row, so a wrong index or count shows up as a wrong mass.
            mass += ElementTable[part.symbolIndex].averageMass * part.perGroup;
            // Row 15 is sulfur, whose part in Ts deliberately carries fewer isotopes than the
            // element; the next test covers it. Other parts must repeat their element's run, so
            // that Me has the same isotopes as a typed CH3.
            if (part.symbolIndex != 15) {
                EXPECT_EQ(part.firstIsotope, ElementTable[part.symbolIndex].firstIsotope);
                EXPECT_EQ(part.isotopeCount, ElementTable[part.symbolIndex].isotopeCount);
            }
        }
        EXPECT_NEAR(mass, cases[i].mass, 1e-9) << cases[i].symbol;
    }
}

TEST(GroupTable, TosylSulfurHasOnlyItsThreeMostAbundantIsotopes) {
    // Index 113 - 105 = 8 in GroupTable is the ninth group, Ts.
    const GroupRow& tosyl = GroupTable[113 - FirstGroupRow];
    ASSERT_EQ(tosyl.partCount, 4);
    const GroupPart& sulfur = tosyl.parts[2];
    EXPECT_STREQ(ElementTable[sulfur.symbolIndex].symbol, "S");
    EXPECT_EQ(sulfur.firstIsotope, 29);
    // Isotope runs are sorted by falling abundance, so shortening the count from 4 to 3 drops the
    // rarest isotope and keeps rows 29 to 31.
    EXPECT_EQ(sulfur.isotopeCount, 3);
    EXPECT_EQ(ElementTable[sulfur.symbolIndex].isotopeCount, 4);
}

TEST(TokenTable, ClearMarksEveryEntryFree) {
    // The first and the last entry are filled beforehand, so a clearing that misses either end of
    // the table is noticed.
    Formula().TokenTable[0] = FormulaToken{"X", 3, 7, 1, 1};
    Formula().TokenTable[TokenTableSize - 1] = FormulaToken{"Y", 4, 7, 1, 1};
    ClearTokenTable(Formula());
    for (const FormulaToken& token : Formula().TokenTable) {
        // A free entry is marked by -1, where the loops over the table stop. Zero would not do,
        // since it is hydrogen's row.
        EXPECT_EQ(token.symbolIndex, -1);
        EXPECT_EQ(token.count, 0);
        EXPECT_STREQ(token.symbolText, "");
    }
}

}  // namespace
}  // namespace engine
