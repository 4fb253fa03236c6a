// The sets of mass offsets that the discovery order computes with: bitsets over one
// computation's window of DiscoveryOrderWork, stored trimmed in its pool or spanning the window
// as work sets, shifted, joined and intersected a word at a time.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/isotope_discovery_order.h"

namespace engine::offset_sets {

using Work = DiscoveryOrderWork;

// The offsets in one word. std::popcount becomes a library call where the baseline x86-64 has
// no popcount instruction; this sum of bit fields stays inline on every target.
inline int32_t OffsetsIn(uint64_t word) {
    word -= (word >> 1) & 0x5555555555555555u;
    word = (word & 0x3333333333333333u) + ((word >> 2) & 0x3333333333333333u);
    word = (word + (word >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    return static_cast<int32_t>((word * 0x0101010101010101u) >> 56);
}

// A set of offsets: words lo ... lo + n - 1 of the window, the others empty. Stored sets keep
// only the words between their first and last offset; work sets span the whole window.
struct Set {
    const uint64_t* data;  // nullptr: the empty set, as Set{} gives it
    int32_t lo;
    int32_t n;
    int32_t size;  // the number of offsets
};

// Sets of level j: the suffix sets T_e(j) (offsets entries e ... E reach with exactly j
// substituted nuclei, e = 0 ... E with T_E the empty suffix), then Q_e(j, a) (offsets of j nuclei
// of entry e with isotope numbers a ... m; a = 2 gives every offset of j nuclei). In the pool a
// set is preceded by its first word's index, its number of words and its number of offsets.
inline constexpr int32_t SetHeaderWords = 3;

inline int32_t QSlot(const Work& w, int32_t e, int32_t a) {
    return w.firstQSlot[e] + a - 2;
}

inline Set SetAt(const Work& w, int32_t level, int32_t slot) {
    const int32_t at = w.directory[level * w.slotsPerLevel + slot];
    if (at < 0) {
        return {};
    }
    const uint64_t* header = w.pool + at;
    return {header + SetHeaderWords, static_cast<int32_t>(header[0]),
            static_cast<int32_t>(header[1]), static_cast<int32_t>(header[2])};
}

inline Set T(const Work& w, int32_t e, int32_t j) {
    return SetAt(w, j, e);
}

inline Set Q(const Work& w, int32_t e, int32_t j, int32_t a) {
    return SetAt(w, j, QSlot(w, e, a));
}

// Work sets span the window, but only the words that the current level can reach are used:
// every offset outside them is dropped at once, as no set of the level holds it.
inline uint64_t* Cleared(const Work& w, uint64_t* full) {
    std::fill(full + w.liveLo, full + w.liveHi, uint64_t{0});
    return full;
}

// A work set as a Set, trimmed to its offsets.
inline Set Trimmed(const Work& w, const uint64_t* full) {
    int32_t lo = w.liveLo;
    while (lo < w.liveHi && full[lo] == 0) {
        ++lo;
    }
    int32_t hi = w.liveHi;
    while (hi > lo && full[hi - 1] == 0) {
        --hi;
    }
    int32_t size = 0;
    for (int32_t i = lo; i < hi; ++i) {
        size += OffsetsIn(full[i]);
    }
    return size == 0 ? Set{} : Set{full + lo, lo, hi - lo, size};
}

// Word i of (src + shift), for the words i in [from, to) that src + shift can reach.
struct Shift {
    int32_t q;  // shift = 64 q + r
    int32_t r;
    int32_t from;
    int32_t to;
};

inline Shift SplitShift(const Work& w, const Set& src, int32_t shift) {
    const int32_t q = shift >> 6;  // rounds down for negative shifts too
    const int32_t r = shift & 63;
    return {q, r, std::max(src.lo + q, w.liveLo),
            std::min(src.lo + src.n + q + (r != 0), w.liveHi)};
}

inline uint64_t ShiftedWord(const Set& src, const Shift& s, int32_t i) {
    const int32_t j = i - s.q - src.lo;
    const uint64_t low = j >= 0 && j < src.n ? src.data[j] : 0;
    if (s.r == 0) {
        return low;
    }
    const uint64_t high = j >= 1 && j - 1 < src.n ? src.data[j - 1] : 0;
    return (low << s.r) | (high >> (64 - s.r));
}

// dst |= src + shift, dst a work set. Offsets pushed past the window's top may stay in the last
// word's spare bits: every such set is intersected with a stored set, which never holds them.
inline void OrShifted(const Work& w, uint64_t* dst, const Set& src, int32_t shift) {
    const Shift s = SplitShift(w, src, shift);
    for (int32_t i = s.from; i < s.to; ++i) {
        dst[i] |= ShiftedWord(src, s, i);
    }
}

// dst = (src + shift) AND mask, dst a work set; returns its number of offsets.
inline int32_t AndShifted(const Work& w, uint64_t* dst, const Set& src, int32_t shift,
                          const Set& mask) {
    Cleared(w, dst);
    const Shift s = SplitShift(w, src, shift);
    int32_t count = 0;
    for (int32_t i = std::max(s.from, mask.lo); i < std::min(s.to, mask.lo + mask.n); ++i) {
        dst[i] = ShiftedWord(src, s, i) & mask.data[i - mask.lo];
        count += OffsetsIn(dst[i]);
    }
    return count;
}

inline bool MeetsShifted(const Work& w, const Set& src, int32_t shift, const Set& mask) {
    const Shift s = SplitShift(w, src, shift);
    for (int32_t i = std::max(s.from, mask.lo); i < std::min(s.to, mask.lo + mask.n); ++i) {
        if ((ShiftedWord(src, s, i) & mask.data[i - mask.lo]) != 0) {
            return true;
        }
    }
    return false;
}

inline bool Holds(const Work& w, const Set& set, int32_t offset) {
    const int32_t bit = offset + w.bias;
    const int32_t j = (bit >> 6) - set.lo;
    return bit >= 0 && j >= 0 && j < set.n && ((set.data[j] >> (bit & 63)) & 1) != 0;
}

inline void Add(const Work& w, uint64_t* full, int32_t offset) {
    full[(offset + w.bias) >> 6] |= uint64_t{1} << ((offset + w.bias) & 63);
}

// Calls f(offset) for every offset of the set, in increasing order; stops when f returns true.
template <typename F>
inline bool AnyOffset(const Work& w, const Set& set, F&& f) {
    for (int32_t j = 0; j < set.n; ++j) {
        for (uint64_t word = set.data[j]; word != 0; word &= word - 1) {
            if (f((set.lo + j) * 64 + std::countr_zero(word) - w.bias)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace engine::offset_sets
