// What each group abbreviation of the element table stands for: the elements that replace one
// written group once a formula has been read.
#pragma once

#include <cstdint>

#include "engine/element_table.h"

namespace engine {

struct GroupPart {
    int32_t symbolIndex;   // element row
    int32_t perGroup;      // atoms of the element in one group
    int32_t firstIsotope;  // isotope rows the element's entry gets; the sulfur of Ts keeps only
    int32_t isotopeCount;  // its three most abundant isotopes
};

inline constexpr int MaxGroupParts = 4;

struct GroupRow {
    int32_t partCount;
    GroupPart parts[MaxGroupParts];
};

inline constexpr int GroupCount = ElementCount - FirstGroupRow;

// Indexed by symbol index - FirstGroupRow.
extern const GroupRow GroupTable[GroupCount];

}  // namespace engine
