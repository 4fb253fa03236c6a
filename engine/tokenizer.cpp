#include "engine/tokenizer.h"

#include <cstring>

#include "engine/element_table.h"
#include "engine/formula_text.h"
#include "engine/token_table.h"

namespace engine {

namespace {

// The letters that start a symbol, and the row they stand for. The first row whose letters
// begin the text at the position wins, so longer forms stand before the symbols they extend,
// and every one-letter element after its two-letter neighbours.
struct SymbolRule {
    char letters[5];
    int16_t symbolIndex;
};

constexpr SymbolRule SymbolRules[] = {
    // Group abbreviations that may be shortened, and Hex, which extends helium.
    {"Prop", 107},
    {"Pro", 107},
    {"Hex", 110},
    {"But", 108},
    {"Bu", 108},
    {"Pen", 109},
    {"Pe", 109},
    // Two letters: the elements and the groups Me, Et, Ph, Cp and Ts.
    {"He", 1},
    {"Li", 2},
    {"Be", 3},
    {"Ne", 9},
    {"Na", 10},
    {"Mg", 11},
    {"Al", 12},
    {"Si", 13},
    {"Cl", 16},
    {"Ar", 17},
    {"Ca", 19},
    {"Sc", 20},
    {"Ti", 21},
    {"Cr", 23},
    {"Mn", 24},
    {"Fe", 25},
    {"Co", 26},
    {"Ni", 27},
    {"Cu", 28},
    {"Zn", 29},
    {"Ga", 30},
    {"Ge", 31},
    {"As", 32},
    {"Se", 33},
    {"Br", 34},
    {"Kr", 35},
    {"Rb", 36},
    {"Sr", 37},
    {"Zr", 39},
    {"Nb", 40},
    {"Mo", 41},
    {"Tc", 42},
    {"Ru", 43},
    {"Rh", 44},
    {"Pd", 45},
    {"Ag", 46},
    {"Cd", 47},
    {"In", 48},
    {"Sn", 49},
    {"Sb", 50},
    {"Te", 51},
    {"Xe", 53},
    {"Cs", 54},
    {"Ba", 55},
    {"La", 56},
    {"Ce", 57},
    {"Pr", 58},
    {"Nd", 59},
    {"Pm", 60},
    {"Sm", 61},
    {"Eu", 62},
    {"Gd", 63},
    {"Tb", 64},
    {"Dy", 65},
    {"Ho", 66},
    {"Er", 67},
    {"Tm", 68},
    {"Yb", 69},
    {"Lu", 70},
    {"Hf", 71},
    {"Ta", 72},
    {"Re", 74},
    {"Os", 75},
    {"Ir", 76},
    {"Pt", 77},
    {"Au", 78},
    {"Hg", 79},
    {"Tl", 80},
    {"Pb", 81},
    {"Bi", 82},
    {"Po", 83},
    {"At", 84},
    {"Rn", 85},
    {"Fr", 86},
    {"Ra", 87},
    {"Ac", 88},
    {"Th", 89},
    {"Pa", 90},
    {"Np", 92},
    {"Pu", 93},
    {"Am", 94},
    {"Cm", 95},
    {"Bk", 96},
    {"Cf", 97},
    {"Es", 98},
    {"Fm", 99},
    {"Md", 100},
    {"No", 101},
    {"Lr", 102},
    {"Ku", 103},
    {"Ha", 104},
    {"Me", 105},
    {"Et", 106},
    {"Ph", 111},
    {"Cp", 112},
    {"Ts", 113},
    // One letter, and the lower-case forms chemists type for them; "aq" is the water group.
    {"H", 0},
    {"B", 4},
    {"C", 5},
    {"N", 6},
    {"O", 7},
    {"F", 8},
    {"P", 14},
    {"S", 15},
    {"K", 18},
    {"V", 22},
    {"Y", 38},
    {"I", 52},
    {"W", 73},
    {"U", 91},
    {"h", 0},
    {"b", 4},
    {"c", 5},
    {"n", 6},
    {"o", 7},
    {"f", 8},
    {"p", 14},
    {"s", 15},
    {"k", 18},
    {"v", 22},
    {"y", 38},
    {"i", 52},
    {"w", 73},
    {"u", 91},
    {"aq", 114},
};

const SymbolRule* FindSymbol(const char* text) {
    for (const SymbolRule& rule : SymbolRules) {
        if (std::strncmp(text, rule.letters, std::strlen(rule.letters)) == 0) {
            return &rule;
        }
    }
    return nullptr;
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void WriteToken(FormulaToken& token, int symbolIndex) {
    const ElementRow& row = ElementTable[symbolIndex];
    token = FormulaToken{{}, symbolIndex, 1, row.firstIsotope, row.isotopeCount};
}

}  // namespace

int TokenizeFormula(char* text) {
    int tokens = 0;
    int length = static_cast<int>(std::strlen(text));
    for (int pos = 0; pos < length; ++pos) {
        if (!IsAsciiLetter(text[pos])) {
            continue;
        }
        const SymbolRule* rule = FindSymbol(text + pos);
        // A text longer than the table can hold is refused rather than written past its end.
        if (rule == nullptr || tokens == TokenTableSize) {
            return pos;
        }
        WriteToken(TokenTable[tokens++], rule->symbolIndex);
        for (size_t i = std::strlen(rule->letters); i > 0; --i) {
            length = DeleteChar(text, pos);
        }
        length = InsertChar(text, pos, '!');
    }
    return -1;
}

}  // namespace engine
