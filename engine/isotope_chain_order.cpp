#include "engine/isotope_chain_order.h"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

// How much dearer than the sorted chain an order may be that keeps (more of) the table order.
constexpr double TableOrderAllowance = 1.2;

// The most offset r nuclei reach on the entries of order[from] ... order[E-1], each nucleus
// giving its entry's highest offset or, when `lowest`, its lowest one negated: a greedy fill,
// the entry of the largest gain first.
int64_t Fill(const LevelSumWork& work, const int32_t* order, int32_t from, int32_t r, bool lowest) {
    bool used[MaxSumEntries] = {};
    int64_t total = 0;
    for (int32_t left = r; left > 0;) {
        int32_t chosen = -1;
        int32_t gain = 0;
        for (int32_t q = from; q < work.entryCount; ++q) {
            int32_t lo = 0;
            int32_t hi = 0;
            OffsetRange(work.entries[order[q]], 2, lo, hi);
            const int32_t g = lowest ? -lo : hi;
            if (!used[q] && (chosen < 0 || g > gain)) {
                chosen = q;
                gain = g;
            }
        }
        if (chosen < 0) {
            break;
        }
        used[chosen] = true;
        const int32_t take = std::min(left, work.entries[order[chosen]].nuclei);
        total += static_cast<int64_t>(take) * gain;
        left -= take;
    }
    return total;
}

// The width of the suffix from position `from` at level r, were nothing trimmed.
double SuffixWidth(const LevelSumWork& work, const int32_t* order, int32_t from, int32_t r) {
    return static_cast<double>(Fill(work, order, from, r, false) +
                               Fill(work, order, from, r, true) + 1);
}

// Estimated multiplications of the suffix products of an order at two levels up to `levels`
// and about 16 values of s, evenly spaced, at each, as cheap against a formula of a few levels as
// it must be: at each position but the last, its terms' widths times the rest's.
double OrderCost(const LevelSumWork& work, const int32_t* order, int32_t levels) {
    constexpr int32_t Samples = 2;
    constexpr int32_t Strides = 16;
    double cost = 0.0;
    int32_t later = 0;
    for (int32_t p = 0; p < work.entryCount; ++p) {
        later += work.entries[order[p]].nuclei;
    }
    for (int32_t p = 0; p + 1 < work.entryCount; ++p) {
        const SumEntry& entry = work.entries[order[p]];
        later -= entry.nuclei;
        int32_t lo = 0;
        int32_t hi = 0;
        OffsetRange(entry, 2, lo, hi);
        for (int32_t sample = 1; sample <= Samples; ++sample) {
            const int32_t r = (levels - 1) * sample / Samples;
            const int32_t most = std::min(r, entry.nuclei);
            const int32_t least = std::max(0, r - later);  // the rest holds no more
            const int32_t stride = (most - least) / Strides + 1;
            for (int32_t s = least; s <= most; s += stride) {
                cost += stride * (1.0 + static_cast<double>(s) * (hi - lo)) *
                        SuffixWidth(work, order, p + 1, r - s);
            }
        }
    }
    return cost;
}

// The summed widths of an entry's terms up to `levels`.
double TermWidths(const SumEntry& entry, int32_t levels) {
    int32_t lo = 0;
    int32_t hi = 0;
    OffsetRange(entry, 2, lo, hi);
    const double reach = std::min(entry.nuclei, levels);
    return reach * (1.0 + (hi - lo) * reach / 2);
}

// A bound of the table order's products that costs a pass over the entries: each entry's term
// widths times the widest the suffix after it can be.
double QuickCost(const LevelSumWork& work, int32_t levels) {
    double cost = 0.0;
    double laterWidth = 1.0;
    for (int32_t e = work.entryCount - 1; e >= 0; --e) {
        const SumEntry& entry = work.entries[e];
        if (e + 1 < work.entryCount) {
            cost += TermWidths(entry, levels) * laterWidth;
        }
        int32_t lo = 0;
        int32_t hi = 0;
        OffsetRange(entry, 2, lo, hi);
        laterWidth += static_cast<double>(hi) * std::min(entry.nuclei, levels);
    }
    return cost;
}

// The band procedure reads the table order's suffixes after each prefix; where the chain
// starts with the same entries, its own suffixes are those sets. The chain keeps the longest
// table prefix (the rest as sorted) that costs at most a fifth more.
void KeepTablePrefix(LevelSumWork& work, int32_t levels) {
    const int32_t n = work.entryCount;
    const double sorted = OrderCost(work, work.chain.order, levels);
    for (int32_t keep = n - 2; keep >= 1; --keep) {
        int32_t order[MaxSumEntries];
        int32_t count = keep;
        std::copy(work.table.order, work.table.order + keep, order);
        for (int32_t p = 0; p < n; ++p) {
            if (work.chain.order[p] >= keep) {
                order[count++] = work.chain.order[p];
            }
        }
        if (OrderCost(work, order, levels) <= sorted * TableOrderAllowance) {
            std::copy(order, order + n, work.chain.order);
            work.shared = keep;
            return;
        }
    }
    work.shared = 0;
}

}  // namespace

// The chain runs from the entry of the narrowest terms to the one of the widest, which then
// needs no products of its own; the table order stays unless it is dearer by a fifth, since a
// level of the band then builds the table order's suffixes as well.
void ChooseChainOrder(LevelSumWork& work) {
    // A guess of the levels a long computation reaches (the PeakTable fills within a few
    // hundred), and the most entries worth the estimate.
    constexpr int32_t Levels = 300;
    constexpr int32_t Estimated = 16;
    const int32_t n = work.entryCount;
    int32_t nuclei = 0;
    for (int32_t e = 0; e < n; ++e) {
        nuclei += work.entries[e].nuclei;
    }
    const int32_t levels = std::min(Levels, nuclei + 1);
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
    // Below work.reorderFrom the computation is short in any order (C254H377N65O75S6 counts
    // 3e5), and the estimate would cost more than it saves.
    work.tableIsChain = std::equal(work.chain.order, work.chain.order + n, work.table.order) ||
                        n > Estimated || QuickCost(work, levels) < work.reorderFrom ||
                        !(OrderCost(work, work.chain.order, levels) * TableOrderAllowance <
                          OrderCost(work, work.table.order, levels));
    work.shared = n;
    if (work.tableIsChain) {
        std::copy(work.table.order, work.table.order + n, work.chain.order);
    } else {
        KeepTablePrefix(work, levels);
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
