// The order in which the level-by-level enumeration first meets each mass, found from sets of
// reachable mass offsets instead of walking the combinations. The peak table and the diagram's
// files (plot file, metafile, SVG) list the peaks in this order, so an engine that sums levels by
// other means takes it from here.
#pragma once

#include <cstdint>

#include "engine/isotope_limits.h"
#include "engine/token_table.h"

namespace engine {

// One entry that takes part in placements (m >= 2), in table order. Entries with fewer
// isotopes are left out by the caller; they only shift every mass by the same amount.
struct OrderEntry {
    int32_t nuclei;                                 // n
    int32_t isotopes;                               // m
    int32_t massNumber[MaxIsotopesPerElement + 1];  // by isotope number 1 ... m
};

inline constexpr int32_t MaxOrderEntries = TokenTableSize;
// Offsets of all levels together, level 0's included: one per peak slot, as in the peak table.
inline constexpr int32_t MaxDiscoveredOffsets = MaxDistinctPeaks;
// A computation that stays within MaxDiscoveredOffsets finds a new extreme offset at every level
// up to half its nuclei, so it never runs more levels than this.
inline constexpr int32_t MaxOrderLevels = 2 * MaxDiscoveredOffsets;

// NewOffsetsOfLevel's answers besides a count.
inline constexpr int32_t TooManyOffsets =
    -1;                                     // levels 0 ... k reach more than the peak table holds
inline constexpr int32_t OrderNoRoom = -2;  // the work tables cannot hold the sets of level k

// Where the level extremes stand after `level` levels (see the window below).
struct ExtremeWalk {
    int32_t level;
    int32_t count;       // the distinct extremes so far, offset 0 included
    int32_t extreme[2];  // largest, minus the smallest offset of the level
    int32_t reach[2];    // the same over all levels so far
    int32_t filling[2];  // the entry being filled, in extremeOrder
    int32_t used[2];     // its nuclei used so far
};

// Caller-owned work tables, allocated once (with the view), never during a computation; about
// 10 MB. Every set is a bitset of offsets over one window per computation, [-bias, bits - bias).
// The window spans the level extremes up to the last level whose extremes alone stay within
// the peak table; each new extreme is a distinct offset at most 10 beyond the one before (the
// isotope table's offsets lie in -10 ... 8), so the window holds at most 10 * 998 + 1 bits.
// Every level keeps one set per entry suffix and one per entry and lowest isotope number, at most
// 1 + 62 + 204 for a formula as the reading merges it (62 elements have several isotopes, 204
// isotopes beyond their first), each trimmed to the words between its first and last offset.
struct DiscoveryOrderWork {
    static constexpr int32_t MaxSetWords = (10 * MaxDiscoveredOffsets + 1 + 63) / 64;
    // 267 slots times MaxOrderLevels + 1 levels.
    static constexpr int32_t DirectorySlots = 1 << 20;
    static_assert(DirectorySlots >= 267 * (MaxOrderLevels + 1));
    // Not a proven bound: the most that any formula needed in a search of 3,000 random ones up
    // to 15,000 nuclei, run level by level until the peak table overflowed, was 54,467 words.
    // A level that does not fit answers OrderNoRoom.
    static constexpr int64_t PoolWords = int64_t{1} << 19;
    // Per new offset of one level: its placement (one count per entry) and its assignment (one
    // isotope number per substituted nucleus). A level k >= 1 brings at most
    // MaxDiscoveredOffsets - k new offsets (k <= n/2) or MaxDiscoveredOffsets - n/2 (beyond),
    // which keeps the keys of one level below this.
    static constexpr int32_t KeySlots = MaxOrderEntries * MaxDiscoveredOffsets + (1 << 19);

    int32_t entryCount;
    int32_t nuclei[MaxOrderEntries];
    int32_t isotopes[MaxOrderEntries];
    int32_t offset[MaxOrderEntries][MaxIsotopesPerElement + 1];  // A(x) - A(1)
    int32_t suffixNuclei[MaxOrderEntries + 1];                   // nuclei of entries e ... E
    int32_t firstQSlot[MaxOrderEntries];  // per level: T sets first, then Q sets

    int32_t bias;
    int32_t bits;
    int32_t words;
    int32_t slotsPerLevel;
    int32_t windowLevels;  // beyond them, the level extremes alone overflow the peak table
    int32_t extremeStep[2][MaxOrderEntries];   // per entry: largest, minus the smallest offset
    int32_t extremeOrder[2][MaxOrderEntries];  // the entries by falling step
    ExtremeWalk live;                          // up to the level being computed
    int32_t liveLo;                            // the words that this level can reach
    int32_t liveHi;
    int32_t levelsBuilt;
    int32_t seenCount;
    bool broken;  // a level did not fit; every later call answers OrderNoRoom

    int64_t poolUsed;
    int32_t directory[DirectorySlots];  // where a set starts in the pool, -1 for the empty set
    uint64_t pool[PoolWords];

    uint64_t seen[MaxSetWords];
    uint64_t rest[MaxOrderEntries + 1][MaxSetWords];  // what entries e ... E still must reach
    uint64_t scratch[3][MaxSetWords];

    int32_t newOffsets[MaxDiscoveredOffsets];
    int32_t firstCount[MaxDiscoveredOffsets];  // s_1 of each one's first placement
    int32_t keyStart[MaxDiscoveredOffsets];
    int32_t byOrder[MaxDiscoveredOffsets];
    int16_t keys[KeySlots];
};

// The TokenTable's element entries that take part in placements, in table order, for a
// formula read as a calculation reads it; returns their number and sets baseMass to M0, the
// mass of level 0 (single-isotope entries count there).
int32_t OrderEntriesOfTokenTable(const FormulaTables& formula, OrderEntry* entries,
                                 int32_t* baseMass);

// Starts a computation over the entries (at most MaxOrderEntries); level 0 is offset 0.
void BeginDiscovery(DiscoveryOrderWork& work, const OrderEntry* entries, int32_t entryCount);

// The offsets D (mass - M0, M0 the mass of level 0) that level k reaches and no earlier level
// reached, in the order the level-by-level enumeration first meets them. Call it for k = 1, 2,
// ... in turn; the caller decides after each level whether to go on. Returns their number and
// writes at most `capacity` of them; TooManyOffsets when levels 0 ... k reach more than
// MaxDiscoveredOffsets offsets in all (the peak table overflows during level k), OrderNoRoom when
// the work tables cannot hold level k, or when k is not the next level.
int32_t NewOffsetsOfLevel(DiscoveryOrderWork& work, int32_t k, int32_t* offsets, int32_t capacity);

}  // namespace engine
