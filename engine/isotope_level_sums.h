// The sums of the level algorithm per mass, level by level, from polynomial products instead of
// a walk over the combinations. An entry with n nuclei whose first isotope has abundance a_1
// contributes at s substituted nuclei c(s) = C(n,s) a_1^(n-s) Q^s, Q = sum over i >= 2 of
// a_i x^(d_i); level k of the formula is the sum over the placements (s_1 ... s_E adding up to k)
// of the products of the c_e(s_e). Every polynomial carries a power of two of its own, so that
// nothing leaves the double range however many nuclei there are.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/isotope_limits.h"
#include "engine/token_table.h"

namespace engine {

// Each level adds a mass number (an entry's isotopes differ in mass), so no computation that
// fits the PeakTable runs more levels than this.
inline constexpr int32_t MaxSumLevels = MaxPeaks;
inline constexpr int32_t MaxSumEntries = TokenTableSize;
inline constexpr int32_t MaxSumSlices = MaxSumEntries * MaxSumLevels;
inline constexpr int32_t SumPoolSize = 1 << 21;

// coefficient[start + i] * 2^exponent is the value at offset (lo + i) * step.
struct SumSlice {
    int32_t start;
    int32_t lo;
    int32_t len;
    int32_t exponent;
};

// One entry that takes part in placements (m >= 2), in table order.
struct SumEntry {
    int32_t nuclei;
    int32_t isotopes;
    int32_t laterNuclei;                        // of the entries after this one
    int32_t offset[MaxIsotopesPerElement + 1];  // (A_i - A_1) / step
    double abundance[MaxIsotopesPerElement + 1];
    double logAbundance[MaxIsotopesPerElement + 1];
    // The largest term of c(s) for the s reached so far: the nuclei per isotope, and its log.
    int32_t bestCarrying[MaxIsotopesPerElement + 1];
    double bestGain[MaxIsotopesPerElement + 1];  // log a_i - log(carrying_i + 1)
    double bestLog;
    uint32_t multisets[MaxIsotopesPerElement];  // C(s + j, j) modulo 2^32, j = 0 ... m - 2
};

// The lowest and highest offset among the entry's isotopes `from` to m; from 2, the range of
// one substituted nucleus.
inline void OffsetRange(const SumEntry& entry, int32_t from, int32_t& lo, int32_t& hi) {
    lo = entry.offset[from];
    hi = entry.offset[from];
    for (int32_t i = from + 1; i <= entry.isotopes; ++i) {
        lo = std::min(lo, entry.offset[i]);
        hi = std::max(hi, entry.offset[i]);
    }
}

// The sums T_p(r) over the placements of r nuclei on the entries at positions p ... E-1 of an
// order, with the log of their largest single combination, at SliceIndex(r, p).
struct SuffixTables {
    int32_t order[MaxSumEntries];        // the entry at each position
    int32_t laterNuclei[MaxSumEntries];  // of the positions after each
    int32_t levels;                      // built for levels 0 ... levels - 1
    SumSlice slice[MaxSumSlices];
    double best[MaxSumSlices];
};

struct LevelSumWork {
    SumEntry entries[MaxSumEntries];
    int32_t entryCount;
    int32_t step;     // the greatest common divisor of every offset
    int32_t levels;   // the tables hold levels 0 ... levels - 1
    double fixedLog;  // log of the share of the entries with a single isotope
    int32_t fixedMantissaExponent;
    double fixedMantissa;  // that share as mantissa * 2^fixedMantissaExponent
    // By level r and entry e at SliceIndex(r, e): the term c_e(r), with the log of its largest
    // single combination and its number of combinations modulo 2^32.
    SumSlice term[MaxSumSlices];
    double termBest[MaxSumSlices];
    uint32_t termCount[MaxSumSlices];
    // The level sums come from the suffixes of the order that makes the products cheapest;
    // their position 0 is the formula's. The band procedure follows the enumeration, which
    // needs the suffixes of the table order: they are built when a level first needs them, and
    // are the chain's own when both orders agree.
    SuffixTables chain;
    uint32_t chainCount[MaxSumSlices];  // combinations of the chain's suffixes, modulo 2^32
    SuffixTables table;
    bool tableIsChain;
    int32_t shared;  // positions 0 ... shared of the chain hold the table's suffix sets
    // A level's products, as a bound of the table order counts them, from which the chain may
    // leave the table order; tests set 0 so that small formulas take other chains too.
    double reorderFrom = 1e6;
    // Two entries of two isotopes with the same offset: their levels follow by a recurrence.
    bool pair;
    int32_t pairBest;  // s of the largest combination of the last level by the recurrence
    double coefficient[SumPoolSize];
    int32_t used;    // of coefficient; what lies above it is scratch
    bool outOfRoom;  // the pool could not hold a further level
};

// Reads the entries of the TokenTable and builds level 0.
void BeginLevelSums(LevelSumWork& work, const FormulaTables& formula);
// Builds the tables of level `levels`; false when the pool is full.
bool AddSumLevel(LevelSumWork& work);
// The table order's suffixes of levels 0 ... levels - 1 at the positions after those the
// chain shares; false when the pool is full.
bool BuildTableSuffixes(LevelSumWork& work, int32_t levels);

// Each position's levels lie side by side, so that the sums over s read consecutive slices.
inline int32_t SliceIndex(int32_t level, int32_t position) {
    return position * MaxSumLevels + level;
}

// The one mass of level k of a pair, as an offset in mass numbers from level 0's.
inline int32_t PairOffset(const LevelSumWork& work, int32_t k) {
    return k * work.entries[0].offset[2] * work.step;
}

// The tables that hold the table order's suffix at `position`.
inline const SuffixTables& TableSuffixes(const LevelSumWork& work, int32_t position) {
    return position <= work.shared ? work.chain : work.table;
}

// The formula's level sum T_0(k), the log of its largest combination (single-isotope entries
// included) and its number of combinations.
SumSlice LevelSum(const LevelSumWork& work, int32_t k);
double LevelBestLog(const LevelSumWork& work, int32_t k);
uint32_t LevelCombinations(const LevelSumWork& work, int32_t k);

// Scratch polynomials above `used`, released in stack order.
double* ScratchAlloc(LevelSumWork& work, int32_t len, int32_t& start);
// out (at outStart, from offset outLo) += factor * a * b.
void AddProduct(LevelSumWork& work, const SumSlice& a, const SumSlice& b, double factor,
                int32_t outStart, int32_t outLo);
// out = a * b in fresh scratch, normalized; false when the pool is full.
bool MultiplySlices(LevelSumWork& work, const SumSlice& a, const SumSlice& b, SumSlice& out);
// 2^e, as std::ldexp(1.0, e) gives it; a library call per product was a tenth of a long
// formula's time.
inline double PowerOfTwo(int32_t e) {
    if (e >= -1022 && e <= 1023) {
        return std::bit_cast<double>(static_cast<uint64_t>(e + 1023) << 52);
    }
    return std::ldexp(1.0, e);
}
// Scales a slice so that its largest coefficient lies in [0.5, 1), adjusting the exponent.
void Normalize(LevelSumWork& work, SumSlice& slice);

}  // namespace engine
