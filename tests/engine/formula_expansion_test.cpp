#include "engine/formula_expansion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/formula_text.h"
#include "engine/token_table.h"
#include "engine/tokenizer.h"
#include "tests/engine/formula_reading.h"

namespace engine {
namespace {

using reading::Formula;
using reading::NonZeroCounts;
using reading::ReadPlain;

struct Cleaned {
    int result;
    std::string text;
};

Cleaned Clean(const std::string& formula) {
    char text[2 * MaxFormulaLength] = {};
    formula.copy(text, sizeof text - 1);
    const int result = CleanFormula(text);
    return {result, text};
}

TEST(CleanFormula, AcceptedTextsAreNormalised) {
    struct Case {
        const char* typed;
        const char* cleaned;
    };
    const Case cases[] = {
        {"C6H5 - CH3", "C6H5CH3"},
        {"C6H5  OH", "C6H5OH"},
        {"ch2=ch2", "ch2ch2"},
        {"[V{N(SiMe3)2}3]", "(V(N(SiMe3)2)3)"},
        {"Na2SO4 * 10 aq", "Na2SO4*10aq"},
        {"(H[O)C]", "(H(O)C)"},  // each kind balances by itself
        {".Benzyl.-Cl", ".Benzyl.Cl"},
        {"(.a.)", "(.a.)"},  // the letters of a user-defined name count
        {"H0", "H0"},
    };
    for (const Case& c : cases) {
        const Cleaned cleaned = Clean(c.typed);
        EXPECT_EQ(cleaned.result, -1) << c.typed;
        EXPECT_EQ(cleaned.text, c.cleaned) << c.typed;
    }
}

TEST(CleanFormula, RejectedTextsGiveTheFirstErrorPosition) {
    struct Case {
        std::string typed;
        int position;
    };
    const Case cases[] = {
        // Brackets.
        {"(]", 1},  // ']' takes its own counter below zero
        {")H(", 0},
        {"(H", 2},   // left open: the length
        {"{H]", 2},  // ']' goes below zero before the open '{' is noticed
        // Characters.
        {"H#", 1},
        {"H2O!", 3},  // the tokenizer's marker may not be typed
        {"H_2", 1},
        {"H\xe9", 1},  // not ASCII
        // Points.
        {"..", 1},
        {".ab", 2},  // not closed: the last character
        {"H.", 2},   // a point as last character: the length
        {".", 1},
        {".a*b.", 2},  // a name holds letters and digits only
        {".a.b.", 5},
        // Letters.
        {"()", 1},
        {"([)]", 2},  // becomes "(())", which holds no letter
        {"H2O*", 4},
        {"*H2O", 0},
        {"C6H5*2", 6},
        {"H(2)", 3},
        {"H**O", 2},
        {"", 0},
        {"  - = ", 0},  // only separators: the empty text
        {"2", 1},
        // Length, after the separators are gone.
        {std::string(257, 'H'), 256},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Clean(c.typed).result, c.position) << c.typed;
    }
}

TEST(CleanFormula, SeparatorsDoNotCountTowardsTheLength) {
    const std::string spaced = std::string(256, 'H') + "  --==";
    const Cleaned cleaned = Clean(spaced);
    EXPECT_EQ(cleaned.result, -1);
    EXPECT_EQ(cleaned.text, std::string(256, 'H'));
}

TEST(CleanFormula, AMillionBlanksAreRemovedInOnePass) {
    // Pasted text may be long before it is known to be too long; removing the blanks one
    // DeleteChar at a time would take minutes here.
    std::string text = std::string(1000000, ' ') + "H2O" + std::string(1000000, '-');
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CleanFormula(text.data()), -1);
    // One pass takes milliseconds, in a sanitizer build too; a DeleteChar a blank, half a minute.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_STREQ(text.c_str(), "H2O");
}

TEST(SubstituteUserSymbol, ReplacesTheFirstNameByItsFormulaInBrackets) {
    struct Case {
        const char* text;
        const char* formula;
        const char* after;
    };
    const Case cases[] = {
        {".Benzyl.Cl", "C6H5CH2", "(C6H5CH2)Cl"},
        {"H2O.a.", "NH3", "H2O(NH3)"},
        {".a.2.b.", "X", "(X)2.b."},
        {"H2O", "NH3", "H2O"},                  // no point: unchanged
        {".a.", "[Cu(NH3)4]", "([Cu(NH3)4])"},  // inserted exactly as stored
    };
    for (const Case& c : cases) {
        char text[MaxFormulaLength + 1] = {};
        std::snprintf(text, sizeof text, "%s", c.text);
        EXPECT_EQ(SubstituteUserSymbol(text, c.formula), -1) << c.text;
        EXPECT_STREQ(text, c.after) << c.text;
    }
}

TEST(SubstituteUserSymbol, AResultBeyondTheLimitIsRefusedWithoutOverrunningTheBuffer) {
    struct Case {
        int before;  // characters before ".a."
        int stored;  // length of the stored formula
        int result;
    };
    const Case cases[] = {
        {251, 3, -1},   // 251 + 5 = 256: just fits
        {252, 3, 256},  // 257
        {0, 255, 256},  // 257 from the formula alone
    };
    for (const Case& c : cases) {
        // Exactly MaxFormulaLength + 1 bytes, so that the sanitizer sees any write past the end.
        char text[MaxFormulaLength + 1] = {};
        const std::string before = std::string(c.before, 'H') + ".a.";
        before.copy(text, before.size());
        const std::string stored(c.stored, 'O');
        EXPECT_EQ(SubstituteUserSymbol(text, stored.c_str()), c.result) << c.before;
        if (c.result < 0) {
            EXPECT_EQ(std::string(text), std::string(c.before, 'H') + "(" + stored + ")");
        } else {
            EXPECT_EQ(std::string(text), before);  // left as it was
        }
    }
}

TEST(SubstituteUserSymbol, AnUnclosedNameIsRefusedAtItsPoint) {
    // Happens when a stored formula holds a single point.
    char text[MaxFormulaLength + 1] = "H2(O.b)";
    EXPECT_EQ(SubstituteUserSymbol(text, "N"), 4);
    EXPECT_STREQ(text, "H2(O.b)");
}

TEST(ExpandFormula, AcceptedFormulasGiveMergedCountsInOrderOfFirstAppearance) {
    struct Case {
        const char* formula;
        const char* counts;
    };
    const Case cases[] = {
        {"H2O", "H 2, O 1"},
        {"CuSO4*5H2O", "Cu 1, S 1, O 9, H 10"},
        {"2H2O", "H 4, O 2"},
        {"3(H2O)2", "H 12, O 6"},  // 3, 2 and 2 compound on each H
        {"(C(H3)2)2", "C 2, H 12"},
        {"C(H3)2", "C 1, H 6"},
        {"[V{N(SiMe3)2}3]", "V 1, N 3, Si 6, C 18, H 54"},
        {"Na2SO4 * 10 aq", "Na 2, S 1, O 14, H 20"},
        {"2 (MgO * CaO)", "Mg 2, O 4, Ca 2"},  // a '*' inside the bracket does not stop the 2
        {"2K*Na", "K 2, Na 1"},                // the '*' on its own level does
        {"2(K*Na)C", "K 2, Na 2, C 2"},
        {"K(2Na)3", "K 1, Na 6"},
        {"(2H)O", "H 2, O 1"},  // a prefix ends with its bracket
        {"H2*3O", "H 2, O 3"},
        {"Pb(ch3coo)4", "Pb 1, C 8, H 12, O 8"},
        {"ch2=ch2", "C 2, H 4"},
        {"H02", "H 2"},  // leading zeros
        {"H0", ""},
        {"MeOH", "O 1, H 4, C 1"},
        {"Ts", "C 7, H 7, S 1, O 2"},
        {"STs", "S 2, C 7, H 7, O 2"},
        {"2Ts*Me", "C 15, H 17, S 2, O 4"},  // groups expand after all typed symbols
        {"H2147483647", "H 2147483647"},     // the largest count
        {"H0000000000002", "H 2"},           // leading zeros do not make a number too long
        {"(H2)0O", "O 1"},
    };
    for (const Case& c : cases) {
        const reading::Reading reading = ReadPlain(c.formula);
        EXPECT_TRUE(reading.ok()) << c.formula;
        EXPECT_EQ(NonZeroCounts(), c.counts) << c.formula;
    }
}

TEST(ExpandFormula, MeOHKeepsTheGroupEntryAndTheMergedEntriesInPlace) {
    ASSERT_TRUE(ReadPlain("MeOH").ok());
    struct Entry {
        int symbolIndex;
        int count;
    };
    // Me (0), O 1, H 4, C 1, H (0)
    const Entry expected[] = {{105, 0}, {7, 1}, {0, 4}, {5, 1}, {0, 0}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Formula().TokenTable[i].symbolIndex, expected[i].symbolIndex) << i;
        EXPECT_EQ(Formula().TokenTable[i].count, expected[i].count) << i;
    }
    EXPECT_EQ(Formula().TokenTable[5].symbolIndex, -1);
}

TEST(ExpandFormula, SulfurOfTosylHasThreeIsotopesUnlessATypedSulfurComesFirst) {
    ASSERT_TRUE(ReadPlain("Ts").ok());
    // Ts, C, H, S, O
    EXPECT_EQ(Formula().TokenTable[3].symbolIndex, 15);
    EXPECT_EQ(Formula().TokenTable[3].firstIsotope, 29);
    EXPECT_EQ(Formula().TokenTable[3].isotopeCount, 3);

    ASSERT_TRUE(ReadPlain("STs").ok());
    EXPECT_EQ(Formula().TokenTable[0].symbolIndex, 15);
    EXPECT_EQ(Formula().TokenTable[0].count, 2);
    EXPECT_EQ(Formula().TokenTable[0].isotopeCount, 4);
}

TEST(ExpandFormula, CountsBeyondThirtyTwoBitsAreRefused) {
    struct Case {
        const char* formula;
        int position;  // in the marker text
    };
    const Case cases[] = {
        {"H2147483648", 1},               // the digit run itself does not fit
        {"H99999999999999999999999", 1},  // nor does a much longer one
        {"2(H1073741824)", 3},            // 2^30 after the prefix 2 made H 2: 2^31
        {"(H65536)32768", 8},             // 2^16 x 2^15 after the bracket
        {"H2147483647H", 11},             // merging 2^31 - 1 and 1: the second H
        {"Me1000000000", 0},              // 3 x 10^9 hydrogen in the expansion: the group
        {"U9100000", 8},                  // 238 x 9.1e6 nucleons: the length of the text
    };
    for (const Case& c : cases) {
        const reading::Reading reading = ReadPlain(c.formula);
        EXPECT_EQ(reading.cleanError, -1) << c.formula;
        EXPECT_EQ(reading.tokenizeError, -1) << c.formula;
        EXPECT_EQ(reading.expandError, c.position) << c.formula;
    }
}

TEST(ExpandFormula, AGroupWithoutRoomForItsElementsIsRefused) {
    struct Case {
        int hydrogens;  // symbols before the group
        const char* group;
        bool accepted;
    };
    const Case cases[] = {
        {253, "Me", true},   // 254 entries + C, H = 256: fits exactly
        {254, "Me", false},  // one free entry left for two elements
        {251, "Ts", true},   // 252 + 4
        {252, "Ts", false},  // three free entries for four elements
        // No free entry at all: 257 characters, more than a cleaned text holds, so only the
        // tokenizer called directly gets here.
        {255, "Me", false},
    };
    for (const Case& c : cases) {
        char text[MaxFormulaLength + 8] = {};
        (std::string(c.hydrogens, 'H') + c.group).copy(text, sizeof text - 1);
        ClearTokenTable(Formula());
        ASSERT_EQ(TokenizeFormula(text, Formula()), -1) << c.hydrogens << c.group;
        EXPECT_EQ(ExpandFormula(text, Formula()), c.accepted ? -1 : c.hydrogens)
            << c.hydrogens << c.group;
        if (c.accepted) {
            EXPECT_EQ(Formula().TokenTable[0].count, c.hydrogens + (c.group[0] == 'M' ? 3 : 7));
        }
    }
}

TEST(ExpandFormula, MarkersThatDoNotMatchTheTableAreRefused) {
    // A '!' that the tokenizer did not write would shift every later multiplier by one entry.
    ClearTokenTable(Formula());
    char stray[MaxFormulaLength + 1] = "H!2";
    ASSERT_EQ(TokenizeFormula(stray, Formula()), -1);  // "!!2" with one entry
    EXPECT_EQ(ExpandFormula(stray, Formula()), 1);

    ClearTokenTable(Formula());
    char missing[MaxFormulaLength + 1] = "HO";
    ASSERT_EQ(TokenizeFormula(missing, Formula()), -1);
    missing[1] = '\0';  // two entries, one marker
    EXPECT_EQ(ExpandFormula(missing, Formula()), 1);
}

}  // namespace
}  // namespace engine
