// The symbols a formula may contain: 105 chemical elements in order of atomic number, then the
// ten group abbreviations. A row number is the symbol index by which the engine names a symbol.
#pragma once

#include <cstdint>

namespace engine {

struct ElementRow {
    char symbol[5];        // 1 to 4 ASCII letters
    double averageMass;    // g/mol; 0 for group rows, whose mass is that of their expansion
    int32_t firstIsotope;  // first row of the element in IsotopeTable
    int32_t isotopeCount;  // 0 when the isotope table holds nothing for the symbol
};

inline constexpr int ElementCount = 115;
inline constexpr int FirstGroupRow = 105;

extern const ElementRow ElementTable[ElementCount];

}  // namespace engine
