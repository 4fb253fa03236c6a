/*
 * Checks how a formula's letters become table entries while the text is rewritten in place. A
 * symbol that is read turns into one '!' in the text and one entry in the table, and digits,
 * brackets and other signs stay where they are for the later steps. The result is -1 on success,
 * otherwise the position of the refused character. The tests share the table behind Formula():
 * Tokenize clears and refills it, so whatever a test needs from it must be read before the next
 * call.
 */
#include "engine/tokenizer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/element_table.h"
#include "engine/formula_text.h"
#include "engine/token_table.h"
#include "tests/engine/formula_reading.h"

namespace engine {
namespace {

using reading::Formula;

// "H(0,1,0,2)": every used entry as symbol(symbolIndex, count, firstIsotope, isotopeCount).
std::string UsedEntries() {
    std::string text;
    for (const FormulaToken& t : Formula().TokenTable) {
        if (t.symbolIndex < 0) {
            break;
        }
        // Wide enough for the longest entry: a blank, four letters, five punctuation characters
        // and four ints of up to 11 characters make 54, plus the terminator.
        char entry[64];
        // The symbol is looked up by row, not taken from the token's text, so a short form such as
        // Bu is shown as But.
        std::snprintf(entry, sizeof entry, "%s%s(%d,%d,%d,%d)", text.empty() ? "" : " ",
                      ElementTable[t.symbolIndex].symbol, t.symbolIndex, t.count, t.firstIsotope,
                      t.isotopeCount);
        text += entry;
    }
    return text;
}

struct Tokenized {
    int result;
    std::string text;
};

Tokenized Tokenize(const char* formula) {
    char text[MaxFormulaLength + 1] = {};
    // TokenizeFormula writes into its argument, so it gets a copy. Anything beyond
    // MaxFormulaLength is cut off here.
    std::snprintf(text, sizeof text, "%s", formula);
    // Entries left by an earlier, longer formula would otherwise follow the new ones and be listed
    // by UsedEntries.
    ClearTokenTable(Formula());
    const int result = TokenizeFormula(text, Formula());
    return {result, text};
}

TEST(TokenizeFormula, AcceptedTexts) {
    struct Case {
        const char* formula;
        const char* markers;
        const char* entries;
    };
    // In H2O, H and O each become '!' and the 2 stays, giving "!2!". The counts are still 1, since
    // the digits are not applied at this stage. Case decides between readings: Co is cobalt, while
    // CO and co are carbon and oxygen. Pr is praseodymium, so the propyl group needs at least Pro.
    const Case cases[] = {
        {"H2O", "!2!", "H(0,1,0,2) O(7,1,13,3)"},
        // Repeated elements are merged later, not here.
        {"CH3COOH", "!!3!!!!",
         "C(5,1,9,2) H(0,1,0,2) C(5,1,9,2) O(7,1,13,3) O(7,1,13,3) H(0,1,0,2)"},
        {"Co", "!", "Co(26,1,64,1)"},
        {"CO", "!!", "C(5,1,9,2) O(7,1,13,3)"},
        {"co", "!!", "C(5,1,9,2) O(7,1,13,3)"},
        {"NI", "!!", "N(6,1,11,2) I(52,1,165,1)"},
        {"Tc", "!", "Tc(42,1,0,0)"},
        {"aq", "!", "aq(114,1,0,0)"},
        {"Bu", "!", "But(108,1,0,0)"},
        {"But", "!", "But(108,1,0,0)"},
        {"Pe", "!", "Pen(109,1,0,0)"},
        {"Pen", "!", "Pen(109,1,0,0)"},
        {"Pro", "!", "Prop(107,1,0,0)"},
        {"Prop", "!", "Prop(107,1,0,0)"},
        {"Pr", "!", "Pr(58,1,189,1)"},
        {"Hex", "!", "Hex(110,1,0,0)"},
        {"He", "!", "He(1,1,2,2)"},
        // A lower-case letter that completes no symbol is read as a one-letter element.
        {"Ch", "!!", "C(5,1,9,2) H(0,1,0,2)"},
        {"Cn", "!!", "C(5,1,9,2) N(6,1,11,2)"},
        {"Uu", "!!", "U(91,1,284,3) U(91,1,284,3)"},
        {"ch3oh", "!!3!!", "C(5,1,9,2) H(0,1,0,2) O(7,1,13,3) H(0,1,0,2)"},
        {"Pb(!)*", "!(!)*", "Pb(81,1,278,4)"},  // non-letters are passed over
        {"2(3)", "2(3)", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const Tokenized t = Tokenize(c.formula);
        EXPECT_EQ(t.result, -1) << c.formula;
        EXPECT_EQ(t.text, c.markers) << c.formula;
        // Reads the table that the Tokenize call at the top of this pass has filled.
        EXPECT_EQ(UsedEntries(), c.entries) << c.formula;
    }
}

TEST(TokenizeFormula, RejectedTextsGiveThePositionInTheRewrittenText) {
    struct Case {
        const char* formula;
        int position;
    };
    // A symbol of several letters shrinks to one marker, so the position can be smaller than the
    // index in the typed text: the 'a' of Hexa is typed at index 3 but reported at 1. Digits keep
    // their place, so in H2Oz the text before 'z' is "!2!" and the position is 3.
    const Case cases[] = {
        {"J", 0},    {"Q", 0},    {"X", 0},
        {"Xy", 0},   {"CaXy", 1},  // Ca already stands as one marker
        {"Cx", 1},   {"BA", 1},   {"ab", 0},
        {"a", 0},    {"e", 0},    {"Hexa", 1},  // Hex, then 'a' alone
        {"Prox", 1},                            // Prop read from three letters, then 'x'
        {"H2Oz", 3}, {"ca", 1},  // 'c' is carbon whatever follows; 'a' alone is no symbol
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tokenize(c.formula).result, c.position) << c.formula;
    }
}

TEST(TokenizeFormula, EverySymbolOfTheElementTableReadsAsItsRow) {
    for (int row = 0; row < ElementCount; ++row) {
        const Tokenized t = Tokenize(ElementTable[row].symbol);
        EXPECT_EQ(t.result, -1) << ElementTable[row].symbol;
        EXPECT_EQ(t.text, "!") << ElementTable[row].symbol;
        // The exact row shows that the longest symbol wins, for example Hex is not read as He. The
        // free second entry checked below shows that nothing was left over to become another
        // symbol.
        EXPECT_EQ(Formula().TokenTable[0].symbolIndex, row) << ElementTable[row].symbol;
        EXPECT_EQ(Formula().TokenTable[0].firstIsotope, ElementTable[row].firstIsotope);
        EXPECT_EQ(Formula().TokenTable[0].isotopeCount, ElementTable[row].isotopeCount);
        EXPECT_EQ(Formula().TokenTable[1].symbolIndex, -1);
    }
}

TEST(TokenizeFormula, LowerCaseFormsOfTheOneLetterElements) {
    const char lower[] = "bcfhiknopsuvwy";
    for (const char* c = lower; *c != '\0'; ++c) {
        const char upper[2] = {static_cast<char>(*c - 'a' + 'A'), '\0'};
        const char typed[2] = {*c, '\0'};
        ASSERT_EQ(Tokenize(upper).result, -1) << upper;
        // Saved before the lower-case form is read, because that call overwrites the same table
        // entry.
        const int row = Formula().TokenTable[0].symbolIndex;
        EXPECT_EQ(Tokenize(typed).result, -1) << typed;
        EXPECT_EQ(Formula().TokenTable[0].symbolIndex, row) << typed;
    }
}

TEST(TokenizeFormula, TwoHundredFiftySixSymbolsFillTheWholeTable) {
    const std::string formula(TokenTableSize, 'H');
    const Tokenized t = Tokenize(formula.c_str());
    EXPECT_EQ(t.result, -1);
    EXPECT_EQ(t.text, std::string(TokenTableSize, '!'));
    // With every entry used, no free one marks the end, so code walking the table also has to
    // check TokenTableSize.
    for (const FormulaToken& token : Formula().TokenTable) {
        EXPECT_EQ(token.symbolIndex, 0);
    }
}

TEST(TokenizeFormula, AMoreThanFullTableIsRefusedNotOverrun) {
    // Longer than any working text may be; the 257th symbol must not be written.
    char text[MaxFormulaLength + 8] = {};
    // copy writes no terminator; the zeros the buffer was filled with supply it. TokenizeFormula
    // is called directly because the Tokenize helper would cut the text to MaxFormulaLength.
    std::string(MaxFormulaLength + 1, 'O').copy(text, MaxFormulaLength + 1);
    ClearTokenTable(Formula());
    // The first 256 letters have each become one marker, so the refused 257th stands at index 256,
    // which equals TokenTableSize.
    EXPECT_EQ(TokenizeFormula(text, Formula()), TokenTableSize);
}

}  // namespace
}  // namespace engine
