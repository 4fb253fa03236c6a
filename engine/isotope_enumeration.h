// The level algorithm walked combination by combination, each evaluated and merged into its peak
// as it comes. The engine runs the first levels this way while they are cheap, and the level sums
// are tested against it. (A band level that the bounds cannot decide is walked by
// isotope_level_walk.h, over the sums' own tables.)
#pragma once

#include <cstdint>

#include "engine/isotope_distribution.h"

namespace engine {

// The whole computation by enumeration, with the outcomes and hooks of
// ComputeIsotopeDistribution. Its logarithms keep large counts finite, but the probabilities
// themselves leave the double range once a first isotope's share falls below 1e-308.
IsotopeRun ComputeIsotopeDistributionByEnumeration(const FormulaTables& formula,
                                                   IsotopeTables& tables, StopHook stopRequested,
                                                   ProgressHook progress, PeakHook peakFinished,
                                                   PumpHook pump);

// Its levels one at a time, for a computation that enumerates the first levels and sums the
// rest. After a further mass number found no slot, work.peaksOverflowed is set.
namespace enumeration {
// Reads formula's TokenTable and empties the PeakTable.
void Start(const FormulaTables& formula, IsotopeTables& tables);
// Whether the level had a significant combination; a level that cannot exist has none. Levels
// 0 and 1 are always computed whole and answer true.
bool RunLevel(IsotopeTables& tables, int32_t k, PumpHook pump);
}  // namespace enumeration

}  // namespace engine
