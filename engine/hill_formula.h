// The element counts of a read formula in Hill order (carbon, then hydrogen, then the other
// elements alphabetically; without carbon, every element alphabetically) and the Hill formula
// written from them, as chemists index compounds.
#pragma once

#include <cstdint>
#include <string>

#include "engine/token_table.h"

namespace engine {

struct ElementTotal {
    int32_t symbolIndex;
    int32_t count;
};

struct HillCounts {
    ElementTotal elements[TokenTableSize];
    int size = 0;
};

inline constexpr int32_t CarbonRow = 5;  // of ElementTable

// Whether element row a comes before row b in Hill order, in a formula that holds carbon or not.
bool HillBefore(int32_t a, int32_t b, bool carbon);

// The same order as one number per element row, smaller first: for sorting many rows, where
// comparing two numbers is cheaper than comparing two symbols.
int32_t HillKey(int32_t symbolIndex, bool carbon);

// The elements of the TokenTable that ReadFormula left, each once with its total count.
HillCounts CollectHillCounts(const FormulaTables& formula);

// "C12H10O": each symbol followed by its count when that is not 1.
std::string HillFormula(const HillCounts& counts);

}  // namespace engine
