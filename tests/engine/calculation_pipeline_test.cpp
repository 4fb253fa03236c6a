// Reading a typed formula through user-defined symbols, and the mass percent rows and mass
// texts that the window and the command-line calculator show.
#include "engine/calculation_pipeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/element_table.h"
#include "engine/token_table.h"
#include "tests/engine/formula_reading.h"

namespace engine {
namespace {

using reading::Formula;
using reading::NonZeroCounts;
using Symbols = std::map<std::string, std::string, std::less<>>;

FormulaReading Read(const std::string& formula, const Symbols& symbols = {}) {
    return ReadFormula(Formula(), formula, [&](std::string_view name) {
        const auto found = symbols.find(name);
        return found == symbols.end() ? std::string() : found->second;
    });
}

// Stored for "O.L.", it makes exactly 256 characters: "O(" + 253 + ")".
const std::string Hydrogens253(253, 'H');

TEST(ReadFormula, ReadFormulasGiveTheirResultFormulaAndCounts) {
    struct Case {
        std::string typed;
        Symbols symbols;
        std::string resultFormula;
        std::string counts;
    };
    const Case cases[] = {
        {"H2O", {}, "H2O", "H 2, O 1"},
        // Without symbols the text stays as typed, blanks and brackets included.
        {"[Cu(NH3)4] SO4", {}, "[Cu(NH3)4] SO4", "Cu 1, N 4, H 12, S 1, O 4"},
        {".Benzyl.-Cl", {{"Benzyl", "C6H5CH2"}}, "(C6H5CH2)Cl", "C 7, H 7, Cl 1"},
        // A stored formula is the text as typed: its brackets and blanks are cleaned on insertion,
        // so the multiplier after ']' reaches the whole bracket.
        {".Carbonyl.", {{"Carbonyl", "[Fe(CO)4]2"}}, "((Fe(CO)4)2)", "Fe 2, C 8, O 8"},
        {".Ethyl. - OH", {{"Ethyl", "C2H5 - "}}, "(C2H5)OH", "C 2, H 6, O 1"},
        // Symbols inside symbols, and the same symbol twice.
        {"2.Outer.", {{"Outer", ".Inner.2"}, {"Inner", "CH2"}}, "2((CH2)2)", "C 4, H 8"},
        {".A.*.A.", {{"A", "H2O"}}, "(H2O)*(H2O)", "H 4, O 2"},
        {"O.L.", {{"L", Hydrogens253}}, "O(" + Hydrogens253 + ")", "O 1, H 253"},
    };
    for (const Case& c : cases) {
        const FormulaReading reading = Read(c.typed, c.symbols);
        EXPECT_EQ(reading.outcome, ReadOutcome::Read) << c.typed;
        EXPECT_EQ(std::string(reading.resultFormula), c.resultFormula) << c.typed;
        EXPECT_EQ(NonZeroCounts(), c.counts) << c.typed;
    }
}

TEST(ReadFormula, RefusedFormulasGiveTheirOutcome) {
    struct Case {
        std::string typed;
        Symbols symbols;
        ReadOutcome outcome;
        std::string name = {};
    };
    const Case cases[] = {
        {"H2O.", {}, ReadOutcome::FormulaError},
        {"H2O..", {}, ReadOutcome::FormulaError},
        {"()", {}, ReadOutcome::FormulaError},
        {"Ab", {}, ReadOutcome::FormulaError},  // a letter that starts no symbol
        {"", {}, ReadOutcome::FormulaError},
        {std::string(257, 'H'), {}, ReadOutcome::FormulaError},
        {".Xyz.", {}, ReadOutcome::UndefinedSymbol, "Xyz"},
        {"H.Inner.", {{"Inner", ".Missing2."}}, ReadOutcome::UndefinedSymbol, "Missing2"},
        // A stored formula that no reading could accept.
        {".Dot.", {{"Dot", "C.H"}}, ReadOutcome::FormulaError},  // a single point
        {".Half.", {{"Half", "[Fe(CO)4"}}, ReadOutcome::FormulaError},
        {".Blank.", {{"Blank", "  "}}, ReadOutcome::FormulaError},
        {".Bad.", {{"Bad", "Xq"}}, ReadOutcome::FormulaError},
        // Longer than 256 characters once the symbol is replaced.
        {"O2.L.", {{"L", Hydrogens253}}, ReadOutcome::FormulaError},
        // A symbol standing for itself grows until it no longer fits.
        {".Self.", {{"Self", ".Self."}}, ReadOutcome::FormulaError},
    };
    for (const Case& c : cases) {
        const FormulaReading reading = Read(c.typed, c.symbols);
        EXPECT_EQ(reading.outcome, c.outcome) << c.typed;
        EXPECT_EQ(std::string(reading.symbolName), c.name) << c.typed;
    }
}

TEST(ReadFormula, MessagesOfTheRefusals) {
    EXPECT_EQ(UndefinedSymbolMessage("Xyz"), "Unknown User-Defined Symbol :Xyz: !");
    EXPECT_EQ(NucleiLimitMessage(), "The number of nuclei exceeded the limits of 15000!");
    EXPECT_EQ(FailureMessage(Read("H2O")), "");
    EXPECT_EQ(FailureMessage(Read("Ab")), "Error detected in formula string !");
    EXPECT_EQ(FailureMessage(Read(".Xyz.")), "Unknown User-Defined Symbol :Xyz: !");
    EXPECT_EQ(FailureMessage({ListOutcome::Done, true}), "");
    EXPECT_EQ(FailureMessage({ListOutcome::NucleiLimit, false}), NucleiLimitMessage());
    EXPECT_EQ(FailureMessage({ListOutcome::Cancelled, false}),
              "The calculation was cancelled by the user!");
    EXPECT_EQ(FailureMessage({ListOutcome::PeakLimit, false}),
              "The number of peaks exceeded the limits of 999!");
    EXPECT_EQ(FailureMessage({ListOutcome::Incomplete, true, 0.484327}),
              "The peaks found hold only 48.43% of the isotope distribution!");
    EXPECT_EQ(IncompleteMessage(0.00004),
              "The peaks found hold less than 0.01% of the isotope distribution!");
    EXPECT_EQ(FailureMessage({ListOutcome::Incomplete, true, 1.0, {"Tc"}}),
              "Tc has no isotope data and is left out of the isotope distribution!");
    EXPECT_EQ(FailureMessage({ListOutcome::Incomplete, true, 0.5, {"Tc", "Pu"}}),
              "Tc and Pu have no isotope data and are left out of the isotope distribution! "
              "The peaks found hold only 50.00% of the isotope distribution!");
    EXPECT_EQ(LeftOutMessage({"Np", "Pu", "Am"}),
              "Np, Pu and Am have no isotope data and are left out of the isotope distribution!");
}

// Positions are in the text as typed, whichever step found the fault: cleaning works on the text
// without separators, the tokenizer and the expansion on texts whose symbols became markers.
TEST(ReadFormula, RefusalsPointAtTheTypedCharacter) {
    struct Case {
        std::string typed;
        int32_t position;
        Symbols symbols = {};
    };
    const Case cases[] = {
        {"H2O)", 3},
        {"H2 - O)", 6},                    // after separators
        {"H2O(", 4},                       // an unclosed bracket: the end of the text
        {"H2O* ", 4},                      // an adduct without letters, before a trailing blank
        {"CuSO4Xq", 5},                    // the tokenizer, after symbols of two letters
        {"(CH3)2 CHAb", 9},                // ... and after a bracket and a blank
        {"H99999999999", 1},               // a count beyond 32 bits: the expansion, at the number
        {"NaCl H2 9999999999", 6},         // the blank goes first: one number from the 2 on
        {".Xyz.", 1},                      // the name
        {"H2O.Bad.", 4, {{"Bad", "Xq"}}},  // a stored formula that does not read
        {"2 .Big.", 3, {{"Big", "C2000000000H99"}}},
        {"O.A.Zz", 4, {{"A", "H2"}}},   // after a substitution, in the typed tail
        {"H.A..B.", 5, {{"A", "H2"}}},  // an empty name after a substituted one
        // Text after a NUL is not part of the formula: a symbol that grows without end, once
        // wrote its positions past their table here.
        {std::string(".A.\0\0\0\0\0\0\0\0\0\0\0\0", 15), 1, {{"A", "(.A.)"}}},
    };
    for (const Case& c : cases) {
        const FormulaReading reading = Read(c.typed, c.symbols);
        EXPECT_NE(reading.outcome, ReadOutcome::Read) << c.typed;
        EXPECT_EQ(reading.errorPosition, c.position) << c.typed;
    }
    EXPECT_EQ(Read("H2O").errorPosition, -1);
}

TEST(ReadFormula, ReadTextIsTheTextTheTokenizerRead) {
    EXPECT_STREQ(Read("[Cu(NH3)4] SO4").readText, "(Cu(NH3)4)SO4");
    EXPECT_STREQ(Read(".Ph.2O", {{"Ph", "C6H5"}}).readText, "(C6H5)2O");
    EXPECT_STREQ(Read("Ph2O").readText, "Ph2O");
    EXPECT_STREQ(Read("H2O)").readText, "");
}

std::string Fixed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

class MassPercent : public ::testing::Test {
  protected:
    // Rows of the formula in table order, and its mass field text with and without Exact.
    struct Listing {
        std::vector<std::string> rows;
        std::string mass;
        std::string exactMass;
    };

    Listing List(const std::string& formula) {
        const FormulaReading reading = Read(formula);
        EXPECT_EQ(reading.outcome, ReadOutcome::Read) << formula;
        Listing listing;
        const ResultListing result = ListResults(
            CalcMode::MassPercent, reading.molarMass, Formula(), *m_tables, [] { return false; },
            [](int32_t, int32_t) {},
            [&](const ResultRow& row) {
                listing.rows.emplace_back(row.text);
                // The shown percent without the padding that aligns it.
                EXPECT_EQ(row.PercentText(), Fixed("%.2f%%", row.percent)) << row.text;
            },
            [] {});
        EXPECT_EQ(result.outcome, ListOutcome::Done);
        listing.mass = FormatMass(CalcMode::MassPercent, false, reading.molarMass, 0);
        listing.exactMass = FormatMass(CalcMode::MassPercent, true, reading.molarMass, 0);
        return listing;
    }

    std::unique_ptr<IsotopeTables> m_tables = std::make_unique<IsotopeTables>();
};

TEST_F(MassPercent, RowsAndMassTexts) {
    constexpr double H = 1.00794, O = 15.9994, Na = 22.989768, Cl = 35.4527, C = 12.011;
    struct Case {
        const char* formula;
        double molarMass;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"H2O", 2 * H + O, {"H|(2)| 11.19%", "O|(1)| 88.81%"}},
        {"NaCl", Na + Cl, {"Na|(1)| 39.34%", "Cl|(1)| 60.66%"}},
        // The group itself gets no row; its carbon and hydrogen merge with the others.
        {"MeOH", C + 4 * H + O, {"O|(1)| 49.93%", "H|(4)| 12.58%", "C|(1)| 37.48%"}},
        {"C", C, {"C|(1)|100.00%"}},
        {"H0", 0, {}},
    };
    for (const Case& c : cases) {
        const Listing listing = List(c.formula);
        EXPECT_EQ(listing.rows, c.rows) << c.formula;
        EXPECT_EQ(listing.mass, Fixed("%.2f", c.molarMass)) << c.formula;
        EXPECT_EQ(listing.exactMass, Fixed("%.6f", c.molarMass)) << c.formula;
    }
    EXPECT_EQ(List("H2O").exactMass, "18.015280");
    EXPECT_EQ(List("NaCl").exactMass, "58.442468");
}

TEST(FormatMass, IsotopeModeShowsTheMassNumberWhateverExactSays) {
    EXPECT_EQ(FormatMass(CalcMode::IsotopeDistribution, false, 18.01528, 18), "18");
    EXPECT_EQ(FormatMass(CalcMode::IsotopeDistribution, true, 18.01528, 18), "18");
    EXPECT_EQ(FormatMass(CalcMode::IsotopeDistribution, false, 0, 2147483647), "2147483647");
}

// The rows and mass texts are built without printf for speed; printf's formats, applied to the
// same numbers, are the oracle. Fixed-seed random formulas reach many roundings. Each row also
// hands back its entry and the percent behind its text.
TEST_F(MassPercent, RowsAndMassTextsAreWhatPrintfMakesOfTheNumbers) {
    const char* const symbols[] = {"H", "C", "N", "O", "Na", "Cl", "S", "Fe", "U", "Tc", "Pb"};
    std::mt19937 random(12);
    for (int n = 0; n < 3000; ++n) {
        std::string formula;
        for (int part = 0, parts = 1 + static_cast<int>(random() % 4); part < parts; ++part) {
            formula += symbols[random() % std::size(symbols)];
            formula += std::to_string(1 + random() % 2000);
        }
        const FormulaReading reading = Read(formula);
        ASSERT_EQ(reading.outcome, ReadOutcome::Read) << formula;
        std::vector<std::string> expected;
        std::vector<int32_t> expectedEntries;
        std::vector<double> expectedPercents;
        for (int entry = 0; Formula().TokenTable[entry].symbolIndex >= 0; ++entry) {
            const FormulaToken& token = Formula().TokenTable[entry];
            if (token.count > 0) {
                const double percent = ElementTable[token.symbolIndex].averageMass * token.count *
                                       100.0 / reading.molarMass;
                char row[64];
                std::snprintf(row, sizeof row, "%s|(%d)|%6.2f%%",
                              ElementTable[token.symbolIndex].symbol, token.count, percent);
                expected.emplace_back(row);
                expectedEntries.push_back(entry);
                expectedPercents.push_back(percent);
            }
        }
        std::vector<std::string> rows;
        std::vector<int32_t> entries;
        std::vector<double> percents;
        ListResults(
            CalcMode::MassPercent, reading.molarMass, Formula(), *m_tables, [] { return false; },
            [](int32_t, int32_t) {},
            [&](const ResultRow& row) {
                rows.emplace_back(row.text);
                entries.push_back(row.index);
                percents.push_back(row.percent);
            },
            [] {});
        EXPECT_EQ(rows, expected) << formula;
        EXPECT_EQ(entries, expectedEntries) << formula;
        EXPECT_EQ(percents, expectedPercents) << formula;
        EXPECT_EQ(FormatMass(CalcMode::MassPercent, false, reading.molarMass, 0),
                  Fixed("%.2f", reading.molarMass));
        EXPECT_EQ(FormatMass(CalcMode::MassPercent, true, reading.molarMass, 0),
                  Fixed("%.6f", reading.molarMass));
    }
}

// Mass texts of values at and beside the ties of two and six decimals, and of random values,
// against printf, which rounds the exact binary value, ties to even.
TEST(FormatMass, RoundsAsPrintfDoes) {
    std::vector<double> values = {
        0,    0.005,     0.015,     0.125,  0.375,     1.005,       2.675,         99.995, 100,
        1e-9, 0.0000005, 0.0000015, 18.015, 58.442468, 1234567.125, 999999999.995, 1e12,   5e-7};
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(0, 1e6);
    for (int i = 0; i < 20000; ++i) {
        values.push_back(spread(random));
        // Exactly on a tie of two decimals, or of six, in binary where it can be.
        values.push_back(std::floor(spread(random)) + 0.125);
        values.push_back(static_cast<double>(random() % 100000000) / 64.0);
    }
    for (const double value : values) {
        EXPECT_EQ(FormatMass(CalcMode::MassPercent, false, value, 0), Fixed("%.2f", value))
            << value;
        EXPECT_EQ(FormatMass(CalcMode::MassPercent, true, value, 0), Fixed("%.6f", value)) << value;
    }
}

}  // namespace
}  // namespace engine
