// The stable isotopes, grouped by element in element order and, within an element, by falling
// abundance: the first row of an element is its most abundant isotope.
#pragma once

#include <cstdint>

namespace engine {

struct IsotopeRow {
    int32_t massNumber;
    double abundance;  // fraction of 1
};

inline constexpr int IsotopeCount = 287;

extern const IsotopeRow IsotopeTable[IsotopeCount];

// The natural logarithms of the abundances, by row, computed once; -infinity for an abundance
// of 0.
const double* LogAbundances();

}  // namespace engine
