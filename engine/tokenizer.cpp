#include "engine/tokenizer.h"

#include <cstdint>
#include <cstring>
#include <iterator>

#include "engine/element_table.h"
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

// clang-format off
constexpr SymbolRule SymbolRules[] = {
    // Group abbreviations that may be shortened, and Hex, which extends helium.
    {"Prop", 107}, {"Pro", 107}, {"Hex", 110}, {"But", 108}, {"Bu", 108}, {"Pen", 109}, {"Pe", 109},
    // Two letters, by first letter: the elements and the groups Me, Et, Ph, Cp and Ts.
    {"Ac", 88}, {"Ag", 46}, {"Al", 12}, {"Am", 94}, {"Ar", 17}, {"As", 32}, {"At", 84}, {"Au", 78},
    {"Ba", 55}, {"Be", 3}, {"Bi", 82}, {"Bk", 96}, {"Br", 34},
    {"Ca", 19}, {"Cd", 47}, {"Ce", 57}, {"Cf", 97}, {"Cl", 16}, {"Cm", 95},
    {"Co", 26}, {"Cp", 112}, {"Cr", 23}, {"Cs", 54}, {"Cu", 28},
    {"Dy", 65},
    {"Er", 67}, {"Es", 98}, {"Et", 106}, {"Eu", 62},
    {"Fe", 25}, {"Fm", 99}, {"Fr", 86},
    {"Ga", 30}, {"Gd", 63}, {"Ge", 31},
    {"Ha", 104}, {"He", 1}, {"Hf", 71}, {"Hg", 79}, {"Ho", 66},
    {"In", 48}, {"Ir", 76},
    {"Kr", 35}, {"Ku", 103},
    {"La", 56}, {"Li", 2}, {"Lr", 102}, {"Lu", 70},
    {"Md", 100}, {"Me", 105}, {"Mg", 11}, {"Mn", 24}, {"Mo", 41},
    {"Na", 10}, {"Nb", 40}, {"Nd", 59}, {"Ne", 9}, {"Ni", 27}, {"No", 101}, {"Np", 92},
    {"Os", 75},
    {"Pa", 90}, {"Pb", 81}, {"Pd", 45}, {"Ph", 111}, {"Pm", 60},
    {"Po", 83}, {"Pr", 58}, {"Pt", 77}, {"Pu", 93},
    {"Ra", 87}, {"Rb", 36}, {"Re", 74}, {"Rh", 44}, {"Rn", 85}, {"Ru", 43},
    {"Sb", 50}, {"Sc", 20}, {"Se", 33}, {"Si", 13}, {"Sm", 61}, {"Sn", 49}, {"Sr", 37},
    {"Ta", 72}, {"Tb", 64}, {"Tc", 42}, {"Te", 51}, {"Th", 89},
    {"Ti", 21}, {"Tl", 80}, {"Tm", 68}, {"Ts", 113},
    {"Xe", 53},
    {"Yb", 69},
    {"Zn", 29}, {"Zr", 39},
    // One letter, and the lower-case forms chemists type for them; "aq" is the water group.
    {"H", 0}, {"B", 4}, {"C", 5}, {"N", 6}, {"O", 7}, {"F", 8}, {"P", 14},
    {"S", 15}, {"K", 18}, {"V", 22}, {"Y", 38}, {"I", 52}, {"W", 73}, {"U", 91},
    {"h", 0}, {"b", 4}, {"c", 5}, {"n", 6}, {"o", 7}, {"f", 8}, {"p", 14},
    {"s", 15}, {"k", 18}, {"v", 22}, {"y", 38}, {"i", 52}, {"w", 73}, {"u", 91}, {"aq", 114},
};
// clang-format on

constexpr std::size_t LetterLength(const char* letters) {
    std::size_t length = 0;
    while (letters[length] != '\0') {
        ++length;
    }
    return length;
}

// The rules by their first letter, each list in table order, so that a lookup compares only the
// few rules that can match instead of walking the whole table; the first match is the same.
struct RuleIndex {
    static constexpr int Letters = 128;
    int16_t start[Letters + 1] = {};
    int16_t rules[std::size(SymbolRules)] = {};
    uint8_t length[std::size(SymbolRules)] = {};
};

constexpr RuleIndex BuildRuleIndex() {
    RuleIndex index;
    int16_t next = 0;
    for (int letter = 0; letter < RuleIndex::Letters; ++letter) {
        index.start[letter] = next;
        for (std::size_t rule = 0; rule < std::size(SymbolRules); ++rule) {
            if (SymbolRules[rule].letters[0] == letter) {
                index.length[next] = static_cast<uint8_t>(LetterLength(SymbolRules[rule].letters));
                index.rules[next++] = static_cast<int16_t>(rule);
            }
        }
    }
    index.start[RuleIndex::Letters] = next;
    return index;
}

constexpr RuleIndex RulesByFirstLetter = BuildRuleIndex();

struct SymbolMatch {
    const SymbolRule* rule;
    std::size_t length;
};

SymbolMatch FindSymbol(const char* text) {
    const auto first = static_cast<unsigned char>(*text);
    if (first >= RuleIndex::Letters) {
        return {nullptr, 0};
    }
    for (int i = RulesByFirstLetter.start[first]; i < RulesByFirstLetter.start[first + 1]; ++i) {
        const SymbolRule& rule = SymbolRules[RulesByFirstLetter.rules[i]];
        const std::size_t length = RulesByFirstLetter.length[i];
        if (std::strncmp(text, rule.letters, length) == 0) {
            return {&rule, length};
        }
    }
    return {nullptr, 0};
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void WriteToken(FormulaToken& token, int symbolIndex) {
    const ElementRow& row = ElementTable[symbolIndex];
    token = FormulaToken{{}, symbolIndex, 1, row.firstIsotope, row.isotopeCount};
}

}  // namespace

int SymbolLength(const char* text) {
    return static_cast<int>(FindSymbol(text).length);
}

int TokenizeFormula(char* text, FormulaTables& formula) {
    int tokens = 0;
    int length = static_cast<int>(std::strlen(text));
    for (int pos = 0; pos < length; ++pos) {
        if (!IsAsciiLetter(text[pos])) {
            continue;
        }
        const SymbolMatch match = FindSymbol(text + pos);
        // A text longer than the table can hold is refused rather than written past its end.
        if (match.rule == nullptr || tokens == TokenTableSize) {
            return pos;
        }
        WriteToken(formula.TokenTable[tokens++], match.rule->symbolIndex);
        // The symbol's letters become one marker, the rest of the text moving left once.
        text[pos] = TokenMarker;
        const std::size_t removed = match.length - 1;
        std::memmove(text + pos + 1, text + pos + 1 + removed,
                     static_cast<std::size_t>(length - pos) - removed);
        length -= static_cast<int>(removed);
    }
    return -1;
}

}  // namespace engine
