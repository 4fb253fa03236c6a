#include "engine/isotope_discovery_order.h"

#include <algorithm>
#include <bit>

#include "engine/isotope_table.h"

namespace engine {
namespace {

using Work = DiscoveryOrderWork;

// Sets of level j: the suffix sets T_e(j) (offsets entries e ... E reach with exactly j
// substituted nuclei, e = 0 ... E with T_E the empty suffix), then Q_e(j, a) (offsets of j nuclei
// of entry e with isotope numbers a ... m; a = 2 gives every offset of j nuclei). In the pool a
// set is preceded by one word holding its number of offsets.
int32_t QSlot(const Work& w, int32_t e, int32_t a) {
    return w.firstQSlot[e] + a - 2;
}

const uint64_t* SetAt(const Work& w, int32_t level, int32_t slot) {
    const int32_t at = w.directory[level * w.slotsPerLevel + slot];
    return at < 0 ? nullptr : w.pool + at;
}

const uint64_t* T(const Work& w, int32_t e, int32_t j) {
    return SetAt(w, j, e);
}

const uint64_t* Q(const Work& w, int32_t e, int32_t j, int32_t a) {
    return SetAt(w, j, QSlot(w, e, a));
}

uint64_t SizeOf(const uint64_t* set) {
    return set[-1];
}

// Word i of (src + shift), for the words that src reaches at all: i in [from, to).
struct Shift {
    int32_t q;  // shift = 64 q + r
    int32_t r;
    int32_t from;
    int32_t to;
};

Shift SplitShift(const Work& w, int32_t shift) {
    const int32_t q = shift >> 6;  // rounds down for negative shifts too
    return {q, shift & 63, std::max(q, 0), std::min(q + w.words + 1, w.words)};
}

uint64_t ShiftedWord(const Work& w, const uint64_t* src, const Shift& s, int32_t i) {
    const int32_t j = i - s.q;
    const uint64_t low = j < w.words ? src[j] : 0;
    if (s.r == 0) {
        return low;
    }
    const uint64_t high = j >= 1 ? src[j - 1] : 0;
    return (low << s.r) | (high >> (64 - s.r));
}

// dst |= src + shift. Offsets pushed past the window's top may stay in the last word's spare
// bits: every such set is intersected with a stored set, which never holds them.
void OrShifted(const Work& w, uint64_t* dst, const uint64_t* src, int32_t shift) {
    const Shift s = SplitShift(w, shift);
    for (int32_t i = s.from; i < s.to; ++i) {
        dst[i] |= ShiftedWord(w, src, s, i);
    }
}

// dst = (src + shift) AND mask; returns the number of offsets left.
int32_t AndShifted(const Work& w, uint64_t* dst, const uint64_t* src, int32_t shift,
                   const uint64_t* mask) {
    const Shift s = SplitShift(w, shift);
    std::fill(dst, dst + w.words, uint64_t{0});
    int32_t count = 0;
    for (int32_t i = s.from; i < s.to; ++i) {
        dst[i] = ShiftedWord(w, src, s, i) & mask[i];
        count += std::popcount(dst[i]);
    }
    return count;
}

bool MeetsShifted(const Work& w, const uint64_t* src, int32_t shift, const uint64_t* mask) {
    const Shift s = SplitShift(w, shift);
    for (int32_t i = s.from; i < s.to; ++i) {
        if ((ShiftedWord(w, src, s, i) & mask[i]) != 0) {
            return true;
        }
    }
    return false;
}

bool Holds(const Work& w, const uint64_t* set, int32_t offset) {
    const int32_t bit = offset + w.bias;
    return bit >= 0 && bit < w.bits && ((set[bit >> 6] >> (bit & 63)) & 1) != 0;
}

int32_t Count(const Work& w, const uint64_t* set) {
    int32_t count = 0;
    for (int32_t i = 0; i < w.words; ++i) {
        count += std::popcount(set[i]);
    }
    return count;
}

// Calls f(offset) for every offset of the set, in increasing order; stops when f returns true.
template <typename F>
bool AnyOffset(const Work& w, const uint64_t* set, F&& f) {
    for (int32_t i = 0; i < w.words; ++i) {
        for (uint64_t word = set[i]; word != 0; word &= word - 1) {
            if (f(i * 64 + std::countr_zero(word) - w.bias)) {
                return true;
            }
        }
    }
    return false;
}

int32_t FirstOffset(const Work& w, const uint64_t* set) {
    int32_t first = 0;
    AnyOffset(w, set, [&](int32_t d) {
        first = d;
        return true;
    });
    return first;
}

// The window covers levels 1 ... `levels` (fewer when the peak table cannot hold them). The
// largest and smallest offsets of a level follow from filling the entries with the largest
// (smallest) offset first, and each new extreme is an offset that no earlier level reached.
void FindWindow(Work& w, int32_t levels) {
    int32_t step[2][MaxOrderEntries];  // largest, smallest offset per entry
    int32_t order[2][MaxOrderEntries];
    for (int32_t e = 0; e < w.entryCount; ++e) {
        const int32_t* d = w.offset[e];
        step[0][e] = *std::max_element(d + 2, d + w.isotopes[e] + 1);
        step[1][e] = -*std::min_element(d + 2, d + w.isotopes[e] + 1);
        order[0][e] = order[1][e] = e;
    }
    int32_t extreme[2] = {0, 0}, reach[2] = {0, 0}, filling[2] = {0, 0}, used[2] = {0, 0};
    for (int32_t side = 0; side < 2; ++side) {
        std::sort(order[side], order[side] + w.entryCount,
                  [&](int32_t a, int32_t b) { return step[side][a] > step[side][b]; });
    }
    int32_t count = 1;
    int32_t level = 0;
    w.windowFull = false;
    for (; level < std::min(levels, w.suffixNuclei[0]); ++level) {
        int32_t next[2];
        int32_t nextCount = count;
        for (int32_t side = 0; side < 2; ++side) {
            next[side] = extreme[side] + step[side][order[side][filling[side]]];
            nextCount += next[side] > reach[side];
        }
        if (nextCount > MaxDiscoveredOffsets) {
            w.windowFull = true;
            break;
        }
        count = nextCount;
        for (int32_t side = 0; side < 2; ++side) {
            extreme[side] = next[side];
            reach[side] = std::max(reach[side], next[side]);
            if (++used[side] == w.nuclei[order[side][filling[side]]]) {
                ++filling[side], used[side] = 0;
            }
        }
    }
    w.windowLevels = level;
    w.bias = reach[1];
    w.bits = reach[0] + reach[1] + 1;
    w.words = (w.bits + 63) / 64;
}

// A fresh, empty set of level j in the pool, or nullptr when the tables are full.
uint64_t* NewSet(Work& w, int32_t level, int32_t slot) {
    if (w.poolUsed + w.words + 1 > Work::PoolWords) {
        return nullptr;
    }
    uint64_t* set = w.pool + w.poolUsed + 1;
    std::fill(set, set + w.words, uint64_t{0});
    w.directory[level * w.slotsPerLevel + slot] = static_cast<int32_t>(w.poolUsed + 1);
    w.poolUsed += w.words + 1;
    return set;
}

// Records the set's size; an empty set gives its room back, as the last one taken.
void Seal(Work& w, int32_t level, int32_t slot, uint64_t* set) {
    set[-1] = static_cast<uint64_t>(Count(w, set));
    if (set[-1] == 0) {
        w.directory[level * w.slotsPerLevel + slot] = -1;
        w.poolUsed -= w.words + 1;
    }
}

bool BuildLevel0(Work& w) {
    for (int32_t slot = 0; slot < w.slotsPerLevel; ++slot) {
        uint64_t* set = NewSet(w, 0, slot);
        if (set == nullptr) {
            return false;
        }
        set[w.bias >> 6] = uint64_t{1} << (w.bias & 63);
        set[-1] = 1;
    }
    return true;
}

// dst |= A + B, walking the smaller of the two.
void OrSum(const Work& w, uint64_t* dst, const uint64_t* a, const uint64_t* b) {
    if (SizeOf(a) > SizeOf(b)) {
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
    for (int32_t e = 0; e < w.entryCount; ++e) {
        for (int32_t a = 2; a <= w.isotopes[e]; ++a) {
            w.directory[j * w.slotsPerLevel + QSlot(w, e, a)] = -1;
            if (j > w.nuclei[e]) {
                continue;
            }
            uint64_t* set = NewSet(w, j, QSlot(w, e, a));
            if (set == nullptr) {
                return false;
            }
            const uint64_t* fewer = Q(w, e, j - 1, a);
            for (int32_t x = a; x <= w.isotopes[e]; ++x) {
                OrShifted(w, set, fewer, w.offset[e][x]);
            }
            Seal(w, j, QSlot(w, e, a), set);
        }
    }
    w.directory[j * w.slotsPerLevel + w.entryCount] = -1;
    for (int32_t e = w.entryCount - 1; e >= 0; --e) {
        uint64_t* set = NewSet(w, j, e);
        if (set == nullptr) {
            return false;
        }
        for (int32_t s = 0; s <= std::min(w.nuclei[e], j); ++s) {
            const uint64_t* rest = T(w, e + 1, j - s);
            if (rest != nullptr) {
                OrSum(w, set, Q(w, e, s, 2), rest);
            }
        }
        Seal(w, j, e, set);
    }
    return true;
}

// Lays the sets of levels 0 ... levelsBuilt out anew over a window for `levels` levels.
bool Rebuild(Work& w, int32_t levels) {
    FindWindow(w, levels);
    if (w.bits > Work::MaxSetWords * 64) {
        return false;
    }
    w.poolUsed = 0;
    if (!BuildLevel0(w)) {
        return false;
    }
    std::fill(w.seen, w.seen + w.words, uint64_t{0});
    w.seen[w.bias >> 6] = uint64_t{1} << (w.bias & 63);
    for (int32_t j = 1; j <= std::min(w.levelsBuilt, w.windowLevels); ++j) {
        if (!BuildLevel(w, j)) {
            return false;
        }
        if (const uint64_t* reached = T(w, 0, j)) {
            for (int32_t i = 0; i < w.words; ++i) {
                w.seen[i] |= reached[i];
            }
        }
    }
    return true;
}

void Add(const Work& w, uint64_t* set, int32_t offset) {
    set[(offset + w.bias) >> 6] |= uint64_t{1} << ((offset + w.bias) & 63);
}

// Whether entries e ... E can reach an offset of `rest` (of `restSize` offsets) with R_e(s) from
// entry e and the rest from `after`. A small `rest` is tested offset by offset, a large one by
// shifting it; either way the smaller of the two stored sets is walked.
bool Reachable(const Work& w, const uint64_t* rest, int32_t restSize, const uint64_t* own,
               const uint64_t* after) {
    if (SizeOf(own) > SizeOf(after)) {
        std::swap(own, after);
    }
    if (restSize < w.words) {
        return AnyOffset(w, rest, [&](int32_t x) {
            return AnyOffset(w, own, [&](int32_t d) { return Holds(w, after, x - d); });
        });
    }
    return AnyOffset(w, own, [&](int32_t d) { return MeetsShifted(w, rest, -d, after); });
}

// into = (rest - R_e(s)) AND after: what entries e + 1 ... E must still reach; returns its
// size. Chooses its walk as Reachable does.
int32_t Remainder(const Work& w, uint64_t* into, const uint64_t* rest, int32_t restSize,
                  const uint64_t* own, const uint64_t* after) {
    std::fill(into, into + w.words, uint64_t{0});
    const bool walkOwn = SizeOf(own) <= SizeOf(after);
    if (restSize < w.words) {
        AnyOffset(w, rest, [&](int32_t x) {
            return AnyOffset(w, walkOwn ? own : after, [&](int32_t d) {
                if (walkOwn ? Holds(w, after, x - d) : Holds(w, own, x - d)) {
                    Add(w, into, walkOwn ? x - d : d);
                }
                return false;
            });
        });
    } else if (walkOwn) {
        AnyOffset(w, own, [&](int32_t d) {
            OrShifted(w, into, rest, -d);
            return false;
        });
        for (int32_t i = 0; i < w.words; ++i) {
            into[i] &= after[i];
        }
    } else {
        AnyOffset(w, after, [&](int32_t y) {
            if (MeetsShifted(w, rest, -y, own)) {
                Add(w, into, y);
            }
            return false;
        });
    }
    return Count(w, into);
}

// Fixes one wheel, its last nucleus first, each with the smallest isotope number that still
// lets the rest reach `goal` (a set while faster wheels stay open, one offset once it is down
// to that). Returns the wheel's offset.
int32_t FixWheel(Work& w, int32_t e, int32_t s, uint64_t* goal, int32_t size, int16_t*& key) {
    uint64_t* next = w.scratch[1];
    int32_t total = 0;
    int32_t lowest = 2;
    int32_t target = size == 1 ? FirstOffset(w, goal) : 0;
    for (int32_t j = s; j >= 1; --j) {
        for (int32_t v = lowest; v <= w.isotopes[e]; ++v) {
            const int32_t d = w.offset[e][v];
            const uint64_t* open = Q(w, e, j - 1, v);
            bool fits = false;
            if (size == 1) {
                fits = Holds(w, open, target - d);
                target -= fits ? d : 0;
            } else if (const int32_t left = AndShifted(w, next, goal, -d, open); left > 0) {
                fits = true;
                std::swap(goal, next);
                size = left;
                target = size == 1 ? FirstOffset(w, goal) : 0;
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

// The first combination of level k that reaches offset D: the placement, largest first entry
// by entry, then the isotopes, slowest wheel first.
void FirstCombination(Work& w, int32_t k, int32_t D, int16_t* key) {
    std::fill(w.rest[0], w.rest[0] + w.words, uint64_t{0});
    Add(w, w.rest[0], D);
    int32_t restSize = 1;
    int16_t* placement = key;
    int32_t left = k;
    for (int32_t e = 0; e < w.entryCount; ++e) {
        for (int32_t s = std::min(w.nuclei[e], left); s >= 0; --s) {
            const uint64_t* after = T(w, e + 1, left - s);
            const uint64_t* own = Q(w, e, s, 2);
            if (after != nullptr && Reachable(w, w.rest[e], restSize, own, after)) {
                restSize = Remainder(w, w.rest[e + 1], w.rest[e], restSize, own, after);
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
            const int32_t size =
                AndShifted(w, w.scratch[0], w.rest[e], -fixed, Q(w, e, placement[e], 2));
            fixed += FixWheel(w, e, placement[e], w.scratch[0], size, assignment);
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

int32_t OrderEntriesOfTokenTable(OrderEntry* entries, int32_t* baseMass) {
    int32_t count = 0;
    *baseMass = 0;
    for (const FormulaToken& token : TokenTable) {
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
    // Few formulas go beyond a dozen levels; a longer run widens the window as it goes.
    w.broken = !Rebuild(w, 12);
}

int32_t NewOffsetsOfLevel(DiscoveryOrderWork& w, int32_t k, int32_t* offsets, int32_t capacity) {
    if (w.broken || k != w.levelsBuilt + 1) {
        return OrderNoRoom;
    }
    if (k > w.suffixNuclei[0]) {
        w.levelsBuilt = k;  // no placement is left: nothing new, as in the walk
        return 0;
    }
    if (k > w.windowLevels && !w.windowFull && !Rebuild(w, std::max(k, 2 * w.windowLevels))) {
        w.broken = true;
        return OrderNoRoom;
    }
    if (k > w.windowLevels) {
        return TooManyOffsets;  // the level extremes alone overflow the peak table
    }
    if (!BuildLevel(w, k)) {
        w.broken = true;
        return OrderNoRoom;
    }
    w.levelsBuilt = k;
    const uint64_t* reached = T(w, 0, k);
    if (reached == nullptr) {
        return 0;
    }
    int32_t count = 0;
    for (int32_t i = 0; i < w.words; ++i) {
        count += std::popcount(reached[i] & ~w.seen[i]);
    }
    if (w.seenCount + count > MaxDiscoveredOffsets) {
        return TooManyOffsets;
    }
    int32_t n = 0;
    int32_t keyUsed = 0;
    for (int32_t i = 0; i < w.words; ++i) {
        for (uint64_t word = reached[i] & ~w.seen[i]; word != 0; word &= word - 1) {
            w.newOffsets[n] = i * 64 + std::countr_zero(word) - w.bias;
            w.keyStart[n] = keyUsed;
            w.byOrder[n] = n;
            FirstCombination(w, k, w.newOffsets[n], w.keys + keyUsed);
            keyUsed += w.entryCount + k;
            ++n;
        }
        w.seen[i] |= reached[i];
    }
    w.seenCount += count;
    std::sort(w.byOrder, w.byOrder + n, [&](int32_t a, int32_t b) {
        return EarlierKey(w.keys + w.keyStart[a], w.keys + w.keyStart[b], w.entryCount, k);
    });
    for (int32_t i = 0; i < n && i < capacity; ++i) {
        offsets[i] = w.newOffsets[w.byOrder[i]];
    }
    return n;
}

}  // namespace engine
