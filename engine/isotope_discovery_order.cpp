#include "engine/isotope_discovery_order.h"

#include <algorithm>
#include <bit>

namespace engine {
namespace {

using Work = DiscoveryOrderWork;

// Sets of level j: the suffix sets T_e(j) (offsets entries e ... E reach with exactly j
// substituted nuclei, e = 0 ... E with T_E the empty suffix), then Q_e(j, a) (offsets of j nuclei
// of entry e with isotope numbers a ... m; a = 2 gives every offset of j nuclei).
int32_t TSlot(int32_t e) {
    return e;
}

int32_t QSlot(const Work& w, int32_t e, int32_t a) {
    return w.firstQSlot[e] + a - 2;
}

const uint64_t* SetAt(const Work& w, int32_t level, int32_t slot) {
    const int32_t at = w.directory[level * w.slotsPerLevel + slot];
    return at < 0 ? nullptr : w.pool + at;
}

const uint64_t* T(const Work& w, int32_t e, int32_t j) {
    return SetAt(w, j, TSlot(e));
}

const uint64_t* Q(const Work& w, int32_t e, int32_t j, int32_t a) {
    return SetAt(w, j, QSlot(w, e, a));
}

// 64 bits of `set` from bit `from` on; bits outside the window read as 0.
uint64_t WordFrom(const uint64_t* set, int32_t words, int32_t from) {
    const int32_t q = from >= 0 ? from / 64 : -((-from + 63) / 64);
    const int32_t r = from - q * 64;
    const uint64_t low = q >= 0 && q < words ? set[q] : 0;
    if (r == 0) {
        return low;
    }
    const uint64_t high = q + 1 >= 0 && q + 1 < words ? set[q + 1] : 0;
    return (low >> r) | (high << (64 - r));
}

// dst |= src + shift. Offsets pushed past the window's top stay in the last word's spare bits
// only transiently: every such set is intersected with a set that never holds them.
void OrShifted(const Work& w, uint64_t* dst, const uint64_t* src, int32_t shift) {
    for (int32_t i = 0; i < w.words; ++i) {
        dst[i] |= WordFrom(src, w.words, i * 64 - shift);
    }
}

// dst = (src + shift) AND mask; says whether anything is left.
bool AndShifted(const Work& w, uint64_t* dst, const uint64_t* src, int32_t shift,
                const uint64_t* mask) {
    uint64_t any = 0;
    for (int32_t i = 0; i < w.words; ++i) {
        dst[i] = WordFrom(src, w.words, i * 64 - shift) & mask[i];
        any |= dst[i];
    }
    return any != 0;
}

bool MeetsShifted(const Work& w, const uint64_t* src, int32_t shift, const uint64_t* mask) {
    for (int32_t i = 0; i < w.words; ++i) {
        if ((WordFrom(src, w.words, i * 64 - shift) & mask[i]) != 0) {
            return true;
        }
    }
    return false;
}

int32_t Count(const Work& w, const uint64_t* set) {
    int32_t count = 0;
    for (int32_t i = 0; i < w.words; ++i) {
        count += std::popcount(set[i]);
    }
    return count;
}

bool IsEmpty(const Work& w, const uint64_t* set) {
    return std::all_of(set, set + w.words, [](uint64_t word) { return word == 0; });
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

// The largest and smallest offsets of level j follow from filling the entries with the
// largest (smallest) offset first; each new extreme is an offset no earlier level reached.
struct Extremes {
    int32_t largestStep[MaxOrderEntries];
    int32_t smallestStep[MaxOrderEntries];
    int32_t byLargest[MaxOrderEntries];
    int32_t bySmallest[MaxOrderEntries];
};

void FindWindow(Work& w) {
    Extremes x;
    for (int32_t e = 0; e < w.entryCount; ++e) {
        const int32_t* d = w.offset[e];
        x.largestStep[e] = *std::max_element(d + 2, d + w.isotopes[e] + 1);
        x.smallestStep[e] = *std::min_element(d + 2, d + w.isotopes[e] + 1);
        x.byLargest[e] = x.bySmallest[e] = e;
    }
    std::sort(x.byLargest, x.byLargest + w.entryCount,
              [&](int32_t a, int32_t b) { return x.largestStep[a] > x.largestStep[b]; });
    std::sort(x.bySmallest, x.bySmallest + w.entryCount,
              [&](int32_t a, int32_t b) { return x.smallestStep[a] < x.smallestStep[b]; });
    int32_t top = 0, bottom = 0, high = 0, low = 0, count = 1;
    int32_t highEntry = 0, highUsed = 0, lowEntry = 0, lowUsed = 0;
    int32_t level = 0;
    for (; level < w.suffixNuclei[0]; ++level) {
        const int32_t up = x.byLargest[highEntry];
        const int32_t down = x.bySmallest[lowEntry];
        const int32_t nextTop = top + x.largestStep[up];
        const int32_t nextBottom = bottom + x.smallestStep[down];
        const int32_t nextCount = count + (nextTop > high) + (nextBottom < low);
        if (nextCount > MaxDiscoveredOffsets) {
            break;
        }
        top = nextTop, bottom = nextBottom, count = nextCount;
        high = std::max(high, top), low = std::min(low, bottom);
        if (++highUsed == w.nuclei[up]) {
            ++highEntry, highUsed = 0;
        }
        if (++lowUsed == w.nuclei[down]) {
            ++lowEntry, lowUsed = 0;
        }
    }
    w.levelCap = level;
    w.bias = -low;
    w.bits = high - low + 1;
    w.words = (w.bits + 63) / 64;
}

// A fresh, empty set of level j in the pool, or nullptr when the tables are full.
uint64_t* NewSet(Work& w, int32_t level, int32_t slot) {
    const int64_t index = int64_t{level} * w.slotsPerLevel + slot;
    if (w.poolUsed + w.words > Work::PoolWords) {
        return nullptr;
    }
    uint64_t* set = w.pool + w.poolUsed;
    std::fill(set, set + w.words, uint64_t{0});
    w.directory[index] = static_cast<int32_t>(w.poolUsed);
    w.poolUsed += w.words;
    return set;
}

// Keeps a set only when it holds an offset, so that empty sets cost no pool room.
void Keep(Work& w, int32_t level, int32_t slot, const uint64_t* set) {
    const int64_t index = int64_t{level} * w.slotsPerLevel + slot;
    if (IsEmpty(w, set)) {
        w.directory[index] = -1;
        w.poolUsed -= w.words;
    }
}

bool BuildLevel0(Work& w) {
    const int32_t zero = w.bias;
    for (int32_t slot = 0; slot < w.slotsPerLevel; ++slot) {
        uint64_t* set = NewSet(w, 0, slot);
        if (set == nullptr) {
            return false;
        }
        set[zero / 64] = uint64_t{1} << (zero % 64);
    }
    return true;
}

// dst |= A + B, walking the smaller of the two.
void OrSum(const Work& w, uint64_t* dst, const uint64_t* a, const uint64_t* b) {
    if (Count(w, a) > Count(w, b)) {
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
        if (j > w.nuclei[e]) {
            for (int32_t a = 2; a <= w.isotopes[e]; ++a) {
                w.directory[j * w.slotsPerLevel + QSlot(w, e, a)] = -1;
            }
            continue;
        }
        for (int32_t a = 2; a <= w.isotopes[e]; ++a) {
            uint64_t* set = NewSet(w, j, QSlot(w, e, a));
            if (set == nullptr) {
                return false;
            }
            const uint64_t* fewer = Q(w, e, j - 1, a);
            for (int32_t x = a; x <= w.isotopes[e]; ++x) {
                OrShifted(w, set, fewer, w.offset[e][x]);
            }
        }
    }
    w.directory[j * w.slotsPerLevel + TSlot(w.entryCount)] = -1;
    for (int32_t e = w.entryCount - 1; e >= 0; --e) {
        uint64_t* set = NewSet(w, j, TSlot(e));
        if (set == nullptr) {
            return false;
        }
        for (int32_t s = 0; s <= std::min(w.nuclei[e], j); ++s) {
            const uint64_t* rest = T(w, e + 1, j - s);
            if (rest != nullptr) {
                OrSum(w, set, Q(w, e, s, 2), rest);
            }
        }
        Keep(w, j, TSlot(e), set);
    }
    return true;
}

// What entry e must reach so that entries e ... E together reach `rest`, with entries after it
// reaching a set from `after`: (rest - R_e(s)) AND after. Walks R_e(s) or `after`, the smaller.
bool Remainder(const Work& w, uint64_t* into, const uint64_t* rest, const uint64_t* own,
               const uint64_t* after) {
    std::fill(into, into + w.words, uint64_t{0});
    AnyOffset(w, own, [&](int32_t d) {
        OrShifted(w, into, rest, -d);
        return false;
    });
    bool any = false;
    for (int32_t i = 0; i < w.words; ++i) {
        into[i] &= after[i];
        any = any || into[i] != 0;
    }
    return any;
}

bool Reachable(const Work& w, const uint64_t* rest, const uint64_t* own, const uint64_t* after) {
    if (Count(w, own) <= Count(w, after)) {
        return AnyOffset(w, own, [&](int32_t d) { return MeetsShifted(w, rest, -d, after); });
    }
    return AnyOffset(w, after, [&](int32_t d) { return MeetsShifted(w, rest, -d, own); });
}

// The first combination of level k that reaches offset D: the placement, largest first entry
// by entry, then the isotopes, slowest wheel first and in a wheel its last nucleus first.
void FirstCombination(Work& w, int32_t k, int32_t D, int16_t* key) {
    uint64_t* rest0 = w.rest[0];
    std::fill(rest0, rest0 + w.words, uint64_t{0});
    rest0[(D + w.bias) / 64] |= uint64_t{1} << ((D + w.bias) % 64);
    int16_t* placement = key;
    int32_t left = k;
    for (int32_t e = 0; e < w.entryCount; ++e) {
        for (int32_t s = std::min(w.nuclei[e], left); s >= 0; --s) {
            const uint64_t* after = T(w, e + 1, left - s);
            if (after != nullptr && Reachable(w, w.rest[e], Q(w, e, s, 2), after)) {
                Remainder(w, w.rest[e + 1], w.rest[e], Q(w, e, s, 2), after);
                placement[e] = static_cast<int16_t>(s);
                left -= s;
                break;
            }
        }
    }
    int16_t* assignment = key + w.entryCount;
    int32_t fixed = 0;  // the offset of the wheels already fixed
    for (int32_t e = w.entryCount - 1; e >= 0; --e) {
        const int32_t s = placement[e];
        if (s == 0) {
            continue;
        }
        uint64_t* goal = w.scratch[0];
        uint64_t* next = w.scratch[1];
        AndShifted(w, goal, w.rest[e], -fixed, Q(w, e, s, 2));
        int32_t lowest = 2;
        for (int32_t j = s; j >= 1; --j) {
            for (int32_t v = lowest; v <= w.isotopes[e]; ++v) {
                if (AndShifted(w, next, goal, -w.offset[e][v], Q(w, e, j - 1, v))) {
                    std::swap(goal, next);
                    *assignment++ = static_cast<int16_t>(v);
                    fixed += w.offset[e][v];
                    lowest = v;
                    break;
                }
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

void BeginDiscovery(DiscoveryOrderWork& w, const OrderEntry* entries, int32_t entryCount) {
    w.entryCount = 0;
    w.slotsPerLevel = 0;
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
    FindWindow(w);
    w.poolUsed = 0;
    w.levelsBuilt = 0;
    w.broken = w.bits > Work::MaxSetWords * 64 || !BuildLevel0(w);
    std::fill(w.seen, w.seen + w.words, uint64_t{0});
    w.seen[w.bias / 64] = uint64_t{1} << (w.bias % 64);
    w.seenCount = 1;
}

int32_t NewOffsetsOfLevel(DiscoveryOrderWork& w, int32_t k, int32_t* offsets, int32_t capacity) {
    if (w.broken || k != w.levelsBuilt + 1) {
        return OrderNoRoom;
    }
    if (k > w.levelCap) {
        if (k > w.suffixNuclei[0]) {
            w.levelsBuilt = k;  // no placement left: nothing new, as in the walk
            return 0;
        }
        return TooManyOffsets;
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
