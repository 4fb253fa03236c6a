// The formula after it has been read: one entry per symbol, filled by the tokenizer and the
// expansion, read by the mass calculations and the isotope engine. Used entries form a prefix;
// readers stop at the first free entry.
#pragma once

#include <cstdint>

namespace engine {

struct FormulaToken {
    char symbolText[8];    // copied from the element table by the mass percent calculation
    int32_t symbolIndex;   // row of ElementTable; -1 marks a free entry
    int32_t count;         // atoms (or written groups) of this symbol in the whole formula
    int32_t firstIsotope;  // copy of the row's value, except for the sulfur of an expanded Ts
    int32_t isotopeCount;
};

inline constexpr int TokenTableSize = 256;

// One formula's working tables and counts. The caller owns them, allocates them once and hands
// them to every step, so that what one reading leaves is read only where it is passed on.
struct FormulaTables {
    FormulaToken TokenTable[TokenTableSize];
    // Set by CountNuclei, from the table as it then stands.
    int32_t entryCount = 0;   // entries before the first free one
    int32_t totalNuclei = 0;  // atoms of elements that have isotope data
};

// Marks all entries free.
void ClearTokenTable(FormulaTables& formula);

// The entries before the first free one.
int UsedEntries(const FormulaToken* table);

}  // namespace engine
