#include "engine/isotope_discovery_order.h"

#include <algorithm>

#include "engine/isotope_offset_sets.h"
#include "engine/isotope_table.h"

namespace engine {
namespace {

using namespace offset_sets;

// The largest and smallest offsets of a level follow from filling the entries with the
// largest (smallest) offset first. Each new extreme is an offset that no earlier level reached,
// and it lies at most one isotope step beyond the one before. Advances `walk` by up to `levels`
// levels, stopping before the new extremes would overflow the peak table; returns the levels.
int32_t Advance(const Work& w, ExtremeWalk& walk, int32_t levels) {
    int32_t done = 0;
    while (done < levels && walk.level < w.suffixNuclei[0]) {
        int32_t length = levels - done;
        int32_t fresh = 0;  // new extremes per level
        for (int32_t side = 0; side < 2; ++side) {
            const int32_t e = w.extremeOrder[side][walk.filling[side]];
            length = std::min(length, w.nuclei[e] - walk.used[side]);
            fresh += w.extremeStep[side][e] > 0;
        }
        if (fresh > 0) {
            length = std::min(length, (MaxDiscoveredOffsets - walk.count) / fresh);
        }
        if (length == 0) {
            break;
        }
        for (int32_t side = 0; side < 2; ++side) {
            const int32_t e = w.extremeOrder[side][walk.filling[side]];
            walk.extreme[side] += length * w.extremeStep[side][e];
            walk.reach[side] = std::max(walk.reach[side], walk.extreme[side]);
            walk.used[side] += length;
            if (walk.used[side] == w.nuclei[e]) {
                ++walk.filling[side], walk.used[side] = 0;
            }
        }
        walk.count += length * fresh;
        walk.level += length;
        done += length;
    }
    return done;
}

// The window covers every level whose sets the peak table can hold.
void FindWindow(Work& w) {
    for (int32_t e = 0; e < w.entryCount; ++e) {
        const int32_t* d = w.offset[e];
        w.extremeStep[0][e] = *std::max_element(d + 2, d + w.isotopes[e] + 1);
        w.extremeStep[1][e] = -*std::min_element(d + 2, d + w.isotopes[e] + 1);
        w.extremeOrder[0][e] = w.extremeOrder[1][e] = e;
    }
    for (int32_t side = 0; side < 2; ++side) {
        std::sort(
            w.extremeOrder[side], w.extremeOrder[side] + w.entryCount,
            [&](int32_t a, int32_t b) { return w.extremeStep[side][a] > w.extremeStep[side][b]; });
    }
    ExtremeWalk all{};
    all.count = 1;
    w.windowLevels = Advance(w, all, w.suffixNuclei[0]);
    w.bias = all.reach[1];
    w.bits = all.reach[0] + all.reach[1] + 1;
    w.words = (w.bits + 63) / 64;
    w.live = ExtremeWalk{};
    w.live.count = 1;
    w.liveLo = w.liveHi = w.bias >> 6;
    ++w.liveHi;
}

// The words that levels 0 ... k reach, for level k the next one.
void Widen(Work& w) {
    Advance(w, w.live, 1);
    w.liveLo = (w.bias - w.live.reach[1]) >> 6;
    w.liveHi = ((w.bias + w.live.reach[0]) >> 6) + 1;
}

// Stores the work set as the set of `slot` in `level`, trimmed; false when the pool is full.
bool Store(Work& w, int32_t level, int32_t slot, const uint64_t* full) {
    const Set set = Trimmed(w, full);
    int32_t& at = w.directory[level * w.slotsPerLevel + slot];
    if (set.data == nullptr) {
        at = -1;
        return true;
    }
    if (w.poolUsed + set.n + SetHeaderWords > Work::PoolWords) {
        return false;
    }
    uint64_t* header = w.pool + w.poolUsed;
    header[0] = static_cast<uint64_t>(set.lo);
    header[1] = static_cast<uint64_t>(set.n);
    header[2] = static_cast<uint64_t>(set.size);
    std::copy(set.data, set.data + set.n, header + SetHeaderWords);
    at = static_cast<int32_t>(w.poolUsed);
    w.poolUsed += set.n + SetHeaderWords;
    return true;
}

bool BuildLevel0(Work& w) {
    uint64_t* zero = Cleared(w, w.scratch[0]);
    Add(w, zero, 0);
    for (int32_t slot = 0; slot < w.slotsPerLevel; ++slot) {
        if (!Store(w, 0, slot, zero)) {
            return false;
        }
    }
    return true;
}

// dst |= A + B, walking the smaller of the two.
void OrSum(const Work& w, uint64_t* dst, Set a, Set b) {
    if (a.size > b.size) {
        std::swap(a, b);
    }
    AnyOffset(w, a, [&](int32_t d) {
        OrShifted(w, dst, b, d);
        return false;
    });
}

bool BuildLevel(Work& w, int32_t j) {
    if (int64_t{j + 1} * w.slotsPerLevel > Work::DirectorySlots) {
        return false;
    }
    uint64_t* set = w.scratch[0];
    for (int32_t e = 0; e < w.entryCount; ++e) {
        for (int32_t a = 2; a <= w.isotopes[e]; ++a) {
            Cleared(w, set);
            if (j <= w.nuclei[e]) {
                const Set fewer = Q(w, e, j - 1, a);
                for (int32_t x = a; x <= w.isotopes[e]; ++x) {
                    OrShifted(w, set, fewer, w.offset[e][x]);
                }
            }
            if (!Store(w, j, QSlot(w, e, a), set)) {
                return false;
            }
        }
    }
    w.directory[j * w.slotsPerLevel + w.entryCount] = -1;
    for (int32_t e = w.entryCount - 1; e >= 0; --e) {
        Cleared(w, set);
        if (j <= w.nuclei[e]) {
            // Either entry e has no substituted nucleus, or one of them and the level before.
            if (const Set without = T(w, e + 1, j); without.data != nullptr) {
                OrShifted(w, set, without, 0);
            }
            const Set fewer = T(w, e, j - 1);
            for (int32_t x = 2; x <= w.isotopes[e]; ++x) {
                OrShifted(w, set, fewer, w.offset[e][x]);
            }
        } else {
            for (int32_t s = 0; s <= w.nuclei[e]; ++s) {
                if (const Set rest = T(w, e + 1, j - s); rest.data != nullptr) {
                    OrSum(w, set, Q(w, e, s, 2), rest);
                }
            }
        }
        if (!Store(w, j, e, set)) {
            return false;
        }
    }
    return true;
}

// Whether entries e ... E can reach an offset of `rest` with R_e(s) from entry e and the rest
// from `after`. A small `rest` is tested offset by offset, a large one by shifting it; either
// way the smaller of the two stored sets is walked.
bool Reachable(const Work& w, const Set& rest, Set own, Set after) {
    if (own.size > after.size) {
        std::swap(own, after);
    }
    if (rest.size <= rest.n) {
        return AnyOffset(w, rest, [&](int32_t x) {
            return AnyOffset(w, own, [&](int32_t d) { return Holds(w, after, x - d); });
        });
    }
    return AnyOffset(w, own, [&](int32_t d) { return MeetsShifted(w, rest, -d, after); });
}

// into = (rest - R_e(s)) AND after: what entries e + 1 ... E must still reach. Walks the
// smaller of the two stored sets.
Set Remainder(const Work& w, uint64_t* into, const Set& rest, const Set& own, const Set& after) {
    Cleared(w, into);
    if (own.size <= after.size) {
        AnyOffset(w, own, [&](int32_t d) {
            OrShifted(w, into, rest, -d);
            return false;
        });
        for (int32_t i = w.liveLo; i < w.liveHi; ++i) {
            const int32_t j = i - after.lo;
            into[i] &= j >= 0 && j < after.n ? after.data[j] : 0;
        }
    } else {
        AnyOffset(w, after, [&](int32_t y) {
            if (MeetsShifted(w, rest, -y, own)) {
                Add(w, into, y);
            }
            return false;
        });
    }
    return Trimmed(w, into);
}

// Of a trimmed set, whose first word holds an offset.
int32_t FirstOffset(const Work& w, const Set& set) {
    return set.lo * 64 + std::countr_zero(set.data[0]) - w.bias;
}

// Fixes one wheel, its last nucleus first, each with the smallest isotope number that still
// lets the rest reach `goal` (a set while faster wheels stay open, one offset once it is down
// to that). Returns the wheel's offset.
int32_t FixWheel(Work& w, int32_t e, int32_t s, Set goal, int16_t*& key) {
    uint64_t* spare[2] = {w.scratch[1], w.scratch[2]};
    int32_t total = 0;
    int32_t lowest = 2;
    int32_t target = goal.size == 1 ? FirstOffset(w, goal) : 0;
    for (int32_t j = s; j >= 1; --j) {
        for (int32_t v = lowest; v <= w.isotopes[e]; ++v) {
            const int32_t d = w.offset[e][v];
            const Set open = Q(w, e, j - 1, v);
            bool fits = false;
            if (goal.size == 1) {
                fits = Holds(w, open, target - d);
                target -= fits ? d : 0;
            } else if (AndShifted(w, spare[0], goal, -d, open) > 0) {
                fits = true;
                goal = Trimmed(w, spare[0]);
                std::swap(spare[0], spare[1]);
                target = goal.size == 1 ? FirstOffset(w, goal) : 0;
            }
            if (fits) {
                *key++ = static_cast<int16_t>(v);
                total += d;
                lowest = v;
                break;
            }
        }
    }
    return total;
}

// The first combination of level k that reaches offset D, written to `key` as EarlierKey reads
// it: the placement, each entry's count the largest that still lets the rest reach D (the first
// entry's, `first`, is known already), then the isotope numbers, slowest wheel first.
void FirstCombination(Work& w, int32_t k, int32_t D, int32_t first, int16_t* key) {
    Add(w, Cleared(w, w.rest[0]), D);
    Set rest[MaxOrderEntries + 1];  // set entry by entry; not cleared, as the entries are many
    rest[0] = Trimmed(w, w.rest[0]);
    int16_t* placement = key;
    int32_t left = k;
    for (int32_t e = 0; e < w.entryCount; ++e) {
        for (int32_t s = e == 0 ? first : std::min(w.nuclei[e], left); s >= 0; --s) {
            const Set after = T(w, e + 1, left - s);
            const Set own = Q(w, e, s, 2);
            if (after.data != nullptr && (e == 0 || Reachable(w, rest[e], own, after))) {
                rest[e + 1] = Remainder(w, w.rest[e + 1], rest[e], own, after);
                placement[e] = static_cast<int16_t>(s);
                left -= s;
                break;
            }
        }
    }
    int16_t* assignment = key + w.entryCount;
    int32_t fixed = 0;  // the offset of the slower wheels already fixed
    for (int32_t e = w.entryCount - 1; e >= 0; --e) {
        if (placement[e] > 0) {
            AndShifted(w, w.scratch[0], rest[e], -fixed, Q(w, e, placement[e], 2));
            fixed += FixWheel(w, e, placement[e], Trimmed(w, w.scratch[0]), assignment);
        }
    }
}

// The first entry's count in the first placement of level k that reaches each new offset:
// the largest s with the offset in R_1(s) + T_2(k - s), for all new offsets together.
void FirstCounts(Work& w, int32_t k, int32_t n) {
    int32_t open = n;
    std::fill(w.firstCount, w.firstCount + n, -1);
    for (int32_t s = std::min(w.nuclei[0], k); s >= 0 && open > 0; --s) {
        const Set after = T(w, 1, k - s);
        if (after.data == nullptr) {
            continue;
        }
        uint64_t* sum = Cleared(w, w.scratch[0]);
        OrSum(w, sum, Q(w, 0, s, 2), after);
        const Set reached{sum + w.liveLo, w.liveLo, w.liveHi - w.liveLo, 0};
        for (int32_t i = 0; i < n; ++i) {
            if (w.firstCount[i] < 0 && Holds(w, reached, w.newOffsets[i])) {
                w.firstCount[i] = s;
                --open;
            }
        }
    }
}

// Placements in decreasing order, then assignments in increasing order.
bool EarlierKey(const int16_t* a, const int16_t* b, int32_t entries, int32_t k) {
    for (int32_t i = 0; i < entries; ++i) {
        if (a[i] != b[i]) {
            return a[i] > b[i];
        }
    }
    return std::lexicographical_compare(a + entries, a + entries + k, b + entries, b + entries + k);
}

}  // namespace

int32_t OrderEntriesOfTokenTable(const FormulaTables& formula, OrderEntry* entries,
                                 int32_t* baseMass) {
    int32_t count = 0;
    *baseMass = 0;
    for (const FormulaToken& token : formula.TokenTable) {
        if (token.symbolIndex < 0) {
            break;
        }
        if (token.count <= 0 || token.isotopeCount <= 0) {
            continue;
        }
        *baseMass += token.count * IsotopeTable[token.firstIsotope].massNumber;
        if (token.isotopeCount < 2) {
            continue;
        }
        OrderEntry& entry = entries[count++];
        entry.nuclei = token.count;
        entry.isotopes = token.isotopeCount;
        for (int32_t i = 1; i <= token.isotopeCount; ++i) {
            entry.massNumber[i] = IsotopeTable[token.firstIsotope + i - 1].massNumber;
        }
    }
    return count;
}

void BeginDiscovery(DiscoveryOrderWork& w, const OrderEntry* entries, int32_t entryCount) {
    w.entryCount = 0;
    for (int32_t i = 0; i < entryCount && w.entryCount < MaxOrderEntries; ++i) {
        if (entries[i].isotopes < 2 || entries[i].nuclei < 1) {
            continue;
        }
        const int32_t e = w.entryCount++;
        w.nuclei[e] = entries[i].nuclei;
        w.isotopes[e] = entries[i].isotopes;
        for (int32_t x = 1; x <= w.isotopes[e]; ++x) {
            w.offset[e][x] = entries[i].massNumber[x] - entries[i].massNumber[1];
        }
    }
    w.suffixNuclei[w.entryCount] = 0;
    for (int32_t e = w.entryCount - 1; e >= 0; --e) {
        w.suffixNuclei[e] = w.suffixNuclei[e + 1] + w.nuclei[e];
    }
    int32_t slot = w.entryCount + 1;
    for (int32_t e = 0; e < w.entryCount; ++e) {
        w.firstQSlot[e] = slot;
        slot += w.isotopes[e] - 1;
    }
    w.slotsPerLevel = slot;
    w.levelsBuilt = 0;
    w.seenCount = 1;
    w.poolUsed = 0;
    FindWindow(w);
    w.broken = w.bits > Work::MaxSetWords * 64 || !BuildLevel0(w);
    if (!w.broken) {
        std::fill(w.seen, w.seen + w.words, uint64_t{0});
        Add(w, w.seen, 0);
    }
}

int32_t NewOffsetsOfLevel(DiscoveryOrderWork& w, int32_t k, int32_t* offsets, int32_t capacity) {
    if (w.broken || k != w.levelsBuilt + 1) {
        return OrderNoRoom;
    }
    if (k > w.suffixNuclei[0]) {
        w.levelsBuilt = k;  // no placement is left: nothing new, as in the walk
        return 0;
    }
    if (k > w.windowLevels) {
        return TooManyOffsets;  // the level extremes alone overflow the peak table
    }
    Widen(w);
    if (!BuildLevel(w, k)) {
        w.broken = true;
        return OrderNoRoom;
    }
    w.levelsBuilt = k;
    const Set reached = T(w, 0, k);
    int32_t count = 0;
    for (int32_t j = 0; j < reached.n; ++j) {
        count += OffsetsIn(reached.data[j] & ~w.seen[reached.lo + j]);
    }
    if (w.seenCount + count > MaxDiscoveredOffsets) {
        return TooManyOffsets;
    }
    int32_t n = 0;
    for (int32_t j = 0; j < reached.n; ++j) {
        uint64_t& seen = w.seen[reached.lo + j];
        for (uint64_t word = reached.data[j] & ~seen; word != 0; word &= word - 1) {
            w.newOffsets[n++] = (reached.lo + j) * 64 + std::countr_zero(word) - w.bias;
        }
        seen |= reached.data[j];
    }
    w.seenCount += count;
    if (n == 1) {
        // One new offset has no rival to be ordered against: its first combination is moot.
        if (capacity > 0) {
            offsets[0] = w.newOffsets[0];
        }
        return n;
    }
    FirstCounts(w, k, n);
    for (int32_t i = 0; i < n; ++i) {
        w.keyStart[i] = i * (w.entryCount + k);
        w.byOrder[i] = i;
        FirstCombination(w, k, w.newOffsets[i], w.firstCount[i], w.keys + w.keyStart[i]);
    }
    std::sort(w.byOrder, w.byOrder + n, [&](int32_t a, int32_t b) {
        return EarlierKey(w.keys + w.keyStart[a], w.keys + w.keyStart[b], w.entryCount, k);
    });
    for (int32_t i = 0; i < n && i < capacity; ++i) {
        offsets[i] = w.newOffsets[w.byOrder[i]];
    }
    return n;
}

}  // namespace engine
