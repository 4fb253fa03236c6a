#include "engine/hill_formula.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/element_table.h"

namespace engine {

namespace {

constexpr int32_t Hydrogen = 0;

// Carbon first and hydrogen second, but only when carbon is there; then by symbol.
int HillRank(int32_t symbolIndex, bool carbon) {
    if (carbon && symbolIndex == CarbonRow) {
        return 0;
    }
    return carbon && symbolIndex == Hydrogen ? 1 : 2;
}

// Each element's place in the alphabetical order of the symbols: how many symbols come before
// its own.
using AlphabeticalRanks = std::array<int32_t, FirstGroupRow>;

AlphabeticalRanks RankAlphabetically() {
    AlphabeticalRanks ranks{};
    for (int32_t a = 0; a < FirstGroupRow; ++a) {
        for (int32_t b = 0; b < FirstGroupRow; ++b) {
            ranks[a] += std::strcmp(ElementTable[b].symbol, ElementTable[a].symbol) < 0 ? 1 : 0;
        }
    }
    return ranks;
}

}  // namespace

bool HillBefore(int32_t a, int32_t b, bool carbon) {
    const int ra = HillRank(a, carbon);
    const int rb = HillRank(b, carbon);
    if (ra != rb) {
        return ra < rb;
    }
    return std::strcmp(ElementTable[a].symbol, ElementTable[b].symbol) < 0;
}

int32_t HillKey(int32_t symbolIndex, bool carbon) {
    static const AlphabeticalRanks ranks = RankAlphabetically();
    return HillRank(symbolIndex, carbon) * FirstGroupRow + ranks[symbolIndex];
}

HillCounts CollectHillCounts(const FormulaTables& formula) {
    HillCounts counts;
    bool carbon = false;
    for (const FormulaToken& token : formula.TokenTable) {
        if (token.symbolIndex < 0) {
            break;
        }
        // Merging leaves each element's total in its first entry and 0 in the others; groups
        // are 0 once expanded.
        if (token.count > 0 && token.symbolIndex < FirstGroupRow) {
            counts.elements[counts.size++] = {token.symbolIndex, token.count};
            carbon = carbon || token.symbolIndex == CarbonRow;
        }
    }
    std::sort(counts.elements, counts.elements + counts.size,
              [carbon](const ElementTotal& a, const ElementTotal& b) {
                  return HillBefore(a.symbolIndex, b.symbolIndex, carbon);
              });
    return counts;
}

std::string HillFormula(const HillCounts& counts) {
    std::string formula;
    for (int i = 0; i < counts.size; ++i) {
        const ElementTotal& element = counts.elements[i];
        formula += ElementTable[element.symbolIndex].symbol;
        if (element.count != 1) {
            formula += std::to_string(element.count);
        }
    }
    return formula;
}

}  // namespace engine
