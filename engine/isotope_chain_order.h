// The order in which the level sums multiply their entries. Every order gives the same level
// sums; their cost is the width of each entry's terms times the width of the suffix after it,
// so an entry of wide terms and many nuclei belongs at the end, where it multiplies nothing.
#pragma once

#include "engine/isotope_level_sums.h"

namespace engine {

// Sets the orders of work.chain and work.table, their later nuclei, and whether they agree.
void ChooseChainOrder(LevelSumWork& work);

}  // namespace engine
