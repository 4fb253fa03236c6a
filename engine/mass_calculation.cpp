#include "engine/mass_calculation.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/element_table.h"
#include "engine/isotope_table.h"
#include "engine/token_table.h"

namespace engine {

namespace {

// Formulas that reach these functions have been checked to fit (ExpandFormula refuses larger
// ones); saturating only keeps a table filled by other means from wrapping around.
int32_t Saturate(int64_t value) {
    constexpr int64_t limit = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value > limit ? limit : value);
}

}  // namespace

int32_t NucleonsPerAtom(int symbolIndex) {
    const ElementRow& row = ElementTable[symbolIndex];
    if (row.isotopeCount > 0) {
        return IsotopeTable[row.firstIsotope].massNumber;
    }
    // Without isotope data the most abundant isotope is unknown; the rounded average mass is
    // the chemist's usual stand-in (Tc 99, Pu 244), and it is 0 for group rows.
    return static_cast<int32_t>(std::lround(row.averageMass));
}

double ComputeMolarMass(const FormulaTables& formula, int32_t& massNumber) {
    return ComputeMolarMass(formula, TokenTableSize, massNumber);
}

double ComputeMolarMass(const FormulaTables& formula, int32_t entries, int32_t& massNumber) {
    double molarMass = 0.0;
    int64_t nucleons = 0;
    for (int32_t entry = 0; entry < entries; ++entry) {
        const FormulaToken& token = formula.TokenTable[entry];
        if (token.symbolIndex < 0 || token.count == 0) {
            continue;
        }
        molarMass += ElementTable[token.symbolIndex].averageMass * token.count;
        nucleons += static_cast<int64_t>(NucleonsPerAtom(token.symbolIndex)) * token.count;
    }
    massNumber = Saturate(nucleons);
    return molarMass;
}

double ComputeMassPercent(FormulaTables& formula, int entry, int symbolIndex, double molarMass) {
    const ElementRow& row = ElementTable[symbolIndex];
    FormulaToken& token = formula.TokenTable[entry];
    std::strncpy(token.symbolText, row.symbol, sizeof token.symbolText - 1);
    token.symbolText[sizeof token.symbolText - 1] = '\0';
    return row.averageMass * token.count * 100.0 / molarMass;
}

void CountNuclei(FormulaTables& formula) {
    int32_t entries = 0;
    int64_t nuclei = 0;
    for (const FormulaToken& token : formula.TokenTable) {
        if (token.symbolIndex < 0) {
            break;
        }
        ++entries;
        if (token.count > 0 && token.isotopeCount > 0) {
            nuclei += token.count;
        }
    }
    formula.entryCount = entries;
    formula.totalNuclei = Saturate(nuclei);
}

}  // namespace engine
