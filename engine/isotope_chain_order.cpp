#include "engine/isotope_chain_order.h"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

// The lowest and highest offset of one substituted nucleus.
void SubstitutionRange(const SumEntry& entry, int32_t& lo, int32_t& hi) {
    lo = entry.offset[2];
    hi = entry.offset[2];
    for (int32_t i = 3; i <= entry.isotopes; ++i) {
        lo = std::min(lo, entry.offset[i]);
        hi = std::max(hi, entry.offset[i]);
    }
}

// The widths of the suffix of positions from..E-1 at levels 0 ... levels - 1, were nothing
// trimmed: its highest offset fills the entries of the highest substitutions first, its lowest
// those of the lowest.
void SuffixWidths(const LevelSumWork& work, const int32_t* order, int32_t from, int32_t levels,
                  int32_t* width) {
    int32_t byLow[MaxSumEntries];
    int32_t byHigh[MaxSumEntries];
    int32_t lows[MaxSumEntries];
    int32_t highs[MaxSumEntries];
    const int32_t n = work.entryCount - from;
    for (int32_t q = 0; q < n; ++q) {
        int32_t lo = 0;
        int32_t hi = 0;
        SubstitutionRange(work.entries[order[from + q]], lo, hi);
        int32_t l = q;
        for (; l > 0 && lows[l - 1] > lo; --l) {
            lows[l] = lows[l - 1];
            byLow[l] = byLow[l - 1];
        }
        lows[l] = lo;
        byLow[l] = order[from + q];
        int32_t h = q;
        for (; h > 0 && highs[h - 1] < hi; --h) {
            highs[h] = highs[h - 1];
            byHigh[h] = byHigh[h - 1];
        }
        highs[h] = hi;
        byHigh[h] = order[from + q];
    }
    int64_t low = 0;
    int64_t high = 0;
    int32_t l = 0;
    int32_t h = 0;
    int32_t leftLow = n > 0 ? work.entries[byLow[0]].nuclei : 0;
    int32_t leftHigh = n > 0 ? work.entries[byHigh[0]].nuclei : 0;
    for (int32_t r = 0; r < levels; ++r) {
        width[r] = static_cast<int32_t>(std::min<int64_t>(high - low + 1, 1 << 20));
        while (l < n && leftLow == 0 && ++l < n) {
            leftLow = work.entries[byLow[l]].nuclei;
        }
        while (h < n && leftHigh == 0 && ++h < n) {
            leftHigh = work.entries[byHigh[h]].nuclei;
        }
        if (l < n) {
            low += lows[l];
            --leftLow;
        }
        if (h < n) {
            high += highs[h];
            --leftHigh;
        }
    }
}

// Estimated multiplications of the suffix products of an order at a few levels up to
// `levels`: at each position but the last, its terms' widths times the rest's.
double OrderCost(const LevelSumWork& work, const int32_t* order, int32_t levels) {
    constexpr int32_t Samples = 8;
    int32_t rest[MaxSumLevels];
    double cost = 0.0;
    for (int32_t p = 0; p + 1 < work.entryCount; ++p) {
        const SumEntry& entry = work.entries[order[p]];
        int32_t lo = 0;
        int32_t hi = 0;
        SubstitutionRange(entry, lo, hi);
        SuffixWidths(work, order, p + 1, levels, rest);
        for (int32_t sample = 1; sample <= Samples; ++sample) {
            const int32_t r = (levels - 1) * sample / Samples;
            for (int32_t s = 0; s <= std::min(r, entry.nuclei); ++s) {
                cost += (1.0 + static_cast<double>(s) * (hi - lo)) * rest[r - s];
            }
        }
    }
    return cost;
}

// The summed widths of an entry's terms up to `levels`.
double TermWidths(const SumEntry& entry, int32_t levels) {
    int32_t lo = 0;
    int32_t hi = 0;
    SubstitutionRange(entry, lo, hi);
    const double reach = std::min(entry.nuclei, levels);
    return reach * (1.0 + (hi - lo) * reach / 2);
}

}  // namespace

// The chain runs from the entry of the narrowest terms to the one of the widest, which then
// needs no products of its own; the table order stays unless it is clearly dearer.
void ChooseChainOrder(LevelSumWork& work) {
    // A guess of the levels a long computation reaches (the PeakTable fills within a few
    // hundred), and the most entries worth the estimate.
    constexpr int32_t Levels = 300;
    constexpr int32_t Estimated = 16;
    const int32_t n = work.entryCount;
    double widths[MaxSumEntries];
    for (int32_t e = 0; e < n; ++e) {
        work.table.order[e] = e;
        work.chain.order[e] = e;
        widths[e] = TermWidths(work.entries[e], Levels);
    }
    // An insertion sort: stable, and std::stable_sort would allocate.
    for (int32_t p = 1; p < n; ++p) {
        const int32_t e = work.chain.order[p];
        int32_t q = p;
        for (; q > 0 && widths[work.chain.order[q - 1]] > widths[e]; --q) {
            work.chain.order[q] = work.chain.order[q - 1];
        }
        work.chain.order[q] = e;
    }
    work.tableIsChain = std::equal(work.chain.order, work.chain.order + n, work.table.order) ||
                        n > Estimated ||
                        !(OrderCost(work, work.chain.order, Levels) * 1.5 <
                          OrderCost(work, work.table.order, Levels));
    if (work.tableIsChain) {
        std::copy(work.table.order, work.table.order + n, work.chain.order);
    }
    for (SuffixTables* tables : {&work.chain, &work.table}) {
        int32_t later = 0;
        for (int32_t p = n - 1; p >= 0; --p) {
            tables->laterNuclei[p] = later;
            later += work.entries[tables->order[p]].nuclei;
        }
        tables->levels = 0;
    }
}

}  // namespace engine
