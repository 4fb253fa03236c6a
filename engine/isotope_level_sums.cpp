#include "engine/isotope_level_sums.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

#include "engine/isotope_chain_order.h"
#include "engine/isotope_table.h"

namespace engine {
namespace {

constexpr double NoCombination = -std::numeric_limits<double>::infinity();

// a^n as mantissa * 2^exponent: a^15000 is far below the double range.
void ScaledPower(double a, int32_t n, double& mantissa, int32_t& exponent) {
    // Square and multiply, with frexp after each product so that neither number underflows. For a
    // = 0.5 and n = 3 the first bit gives 0.5 * 2^0, the base becomes 0.5 * 2^-1, and the second
    // bit gives 0.5 * 2^-2 = 0.125.
    mantissa = 1.0;
    exponent = 0;
    double base = a;
    int32_t baseExponent = 0;
    for (int32_t left = n; left > 0; left >>= 1) {
        if (left & 1) {
            int32_t e = 0;
            mantissa = std::frexp(mantissa * base, &e);
            exponent += e + baseExponent;
        }
        int32_t e = 0;
        base = std::frexp(base * base, &e);
        baseExponent = 2 * baseExponent + e;
    }
}

void ReadSumEntries(LevelSumWork& work, const FormulaTables& formula) {
    // A token with one isotope cannot shift the mass, so it goes into a fixed factor, kept as a
    // logarithm for the bounds and as mantissa and exponent for the coefficients.
    work.entryCount = 0;
    work.fixedLog = 0.0;
    work.fixedMantissa = 1.0;
    work.fixedMantissaExponent = 0;
    int32_t step = 0;
    const double* logAbundance = LogAbundances();
    for (const FormulaToken& token : formula.TokenTable) {
        if (token.symbolIndex < 0) {
            break;
        }
        if (token.count <= 0 || token.isotopeCount <= 0) {
            continue;
        }
        const IsotopeRow* rows = IsotopeTable + token.firstIsotope;
        if (token.isotopeCount == 1) {
            work.fixedLog += token.count * logAbundance[token.firstIsotope];
            double mantissa = 1.0;
            int32_t exponent = 0;
            ScaledPower(rows[0].abundance, token.count, mantissa, exponent);
            int32_t e = 0;
            work.fixedMantissa = std::frexp(work.fixedMantissa * mantissa, &e);
            work.fixedMantissaExponent += exponent + e;
            continue;
        }
        SumEntry& entry = work.entries[work.entryCount++];
        entry.nuclei = token.count;
        entry.isotopes = token.isotopeCount;
        for (int32_t i = 1; i <= entry.isotopes; ++i) {
            // Offsets count from the first isotope, which gets 0 and so leaves the gcd unchanged.
            // Isotopes are numbered from 1 here, rows from 0.
            entry.offset[i] = rows[i - 1].massNumber - rows[0].massNumber;
            entry.abundance[i] = rows[i - 1].abundance;
            entry.logAbundance[i] =
                logAbundance[token.firstIsotope + i - 1];  // NoCombination for 0
            step = std::gcd(step, entry.offset[i]);
        }
    }
    // Dividing by the common step shortens the slices: offsets 2 and 4 become 1 and 2. With no
    // entries the gcd stays 0, which must not become a divisor.
    work.step = step == 0 ? 1 : step;
    int32_t later = 0;
    // Runs backwards to sum the nuclei after each entry: 3, 5 and 2 nuclei give 7, 2 and 0. The
    // division has to wait until all tokens have shaped the step.
    for (int32_t e = work.entryCount - 1; e >= 0; --e) {
        SumEntry& entry = work.entries[e];
        entry.laterNuclei = later;
        later += entry.nuclei;
        for (int32_t i = 1; i <= entry.isotopes; ++i) {
            entry.offset[i] /= work.step;
        }
    }
}

bool Reserve(LevelSumWork& work, int32_t len, int32_t& start) {
    // Compared by subtraction so that used + len cannot overflow. The room is zeroed because
    // products are added into it and earlier scratch may have left values there.
    if (len > SumPoolSize - work.used) {
        work.outOfRoom = true;
        return false;
    }
    start = work.used;
    work.used += len;
    std::memset(work.coefficient + start, 0, sizeof(double) * static_cast<size_t>(len));
    return true;
}

// c_e(0) = a_1^n, a monomial at offset 0.
bool AddFirstTerm(LevelSumWork& work, int32_t e) {
    SumEntry& entry = work.entries[e];
    const int32_t index = SliceIndex(0, e);
    SumSlice& slice = work.term[index];
    if (!Reserve(work, 1, slice.start)) {
        return false;
    }
    slice.lo = 0;
    slice.len = 1;
    ScaledPower(entry.abundance[1], entry.nuclei, work.coefficient[slice.start], slice.exponent);
    entry.bestLog = entry.nuclei * entry.logAbundance[1];
    for (int32_t i = 0; i <= entry.isotopes; ++i) {
        entry.bestCarrying[i] = 0;
        entry.bestGain[i] = i >= 1 ? entry.logAbundance[i] : 0.0;
    }
    // multisets[j] counts the ways to spread s nuclei over j + 1 isotopes; for s = 0 there is one.
    for (int32_t j = 0; j + 2 <= entry.isotopes; ++j) {
        entry.multisets[j] = 1;
    }
    work.termBest[index] = entry.bestLog;
    work.termCount[index] = 1;
    return true;
}

// c_e(s) = c_e(s-1) * Q / a_1 * (n - s + 1) / s; its largest term gains the isotope with the
// largest a_i / (h_i + 1), since the term is separable and log-concave in the counts h.
bool AddTerm(LevelSumWork& work, int32_t e, int32_t s) {
    SumEntry& entry = work.entries[e];
    const int32_t index = SliceIndex(s, e);
    SumSlice& slice = work.term[index];
    if (s > entry.nuclei) {
        slice = {0, 0, 0, 0};
        work.termBest[index] = NoCombination;
        work.termCount[index] = 0;
        return true;
    }
    const SumSlice previous = work.term[SliceIndex(s - 1, e)];
    int32_t qLo = 0;
    int32_t qHi = 0;
    OffsetRange(entry, 2, qLo, qHi);
    slice.lo = previous.lo + qLo;
    slice.len = previous.len + qHi - qLo;
    slice.exponent = previous.exponent;
    if (!Reserve(work, slice.len, slice.start)) {
        return false;
    }
    const double factor =
        static_cast<double>(entry.nuclei - s + 1) / static_cast<double>(s) / entry.abundance[1];
    double* out = work.coefficient + slice.start - slice.lo;
    const double* in = work.coefficient + previous.start - previous.lo;
    for (int32_t i = 2; i <= entry.isotopes; ++i) {
        const double weight = entry.abundance[i] * factor;
        const int32_t d = entry.offset[i];
        for (int32_t x = previous.lo; x < previous.lo + previous.len; ++x) {
            out[x + d] += in[x] * weight;
        }
    }
    Normalize(work, slice);

    int32_t chosen = 2;
    double gain = NoCombination;
    for (int32_t i = 2; i <= entry.isotopes; ++i) {
        if (entry.bestGain[i] > gain) {
            gain = entry.bestGain[i];
            chosen = i;
        }
    }
    ++entry.bestCarrying[chosen];
    entry.bestGain[chosen] =
        entry.logAbundance[chosen] - std::log(entry.bestCarrying[chosen] + 1.0);
    entry.bestLog +=
        std::log(static_cast<double>(entry.nuclei - s + 1)) - entry.logAbundance[1] + gain;
    work.termBest[index] = entry.bestLog;

    for (int32_t j = 1; j + 2 <= entry.isotopes; ++j) {
        entry.multisets[j] += entry.multisets[j - 1];
    }
    work.termCount[index] = entry.multisets[entry.isotopes - 2];
    return true;
}

// T_p(r) = sum over s of c_e(s) * T_{p+1}(r - s), e the entry at position p; the last
// position's is its term. Counts are kept where `count` is given.
bool AddSuffix(LevelSumWork& work, SuffixTables& tables, uint32_t* count, int32_t p, int32_t r) {
    const int32_t e = tables.order[p];
    const int32_t index = SliceIndex(r, p);
    SumSlice& slice = tables.slice[index];
    // The copied slice points at the term's own coefficients, so no room is taken.
    if (p == work.entryCount - 1) {
        slice = work.term[SliceIndex(r, e)];
        tables.best[index] = work.termBest[SliceIndex(r, e)];
        if (count != nullptr) {
            count[index] = work.termCount[SliceIndex(r, e)];
        }
        return true;
    }
    const SumEntry& entry = work.entries[e];
    // Position p must take what the later ones cannot hold: with r = 6, 4 nuclei here and 5 later,
    // s runs from 1 to 4.
    const int32_t from = std::max(0, r - tables.laterNuclei[p]);
    const int32_t to = std::min(entry.nuclei, r);
    const SumSlice* terms = work.term + SliceIndex(0, e);
    const SumSlice* rests = tables.slice + SliceIndex(r, p + 1);  // rests[-s] is T_{p+1}(r - s)
    int32_t lo = std::numeric_limits<int32_t>::max();
    int32_t hi = std::numeric_limits<int32_t>::min();
    int32_t ref = std::numeric_limits<int32_t>::min();
    double best = NoCombination;
    uint32_t combinations = 0;
    // The sum of the products that are monomials, against the largest exponent so far: when
    // the slice has one offset, as entries with two isotopes and one step give, it is all.
    const double* c = work.coefficient;
    double monomials = 0.0;
    for (int32_t s = from; s <= to; ++s) {
        const SumSlice& term = terms[s];
        const SumSlice& rest = rests[-s];
        if (term.len == 0 || rest.len == 0) {
            continue;
        }
        const int32_t exponent = term.exponent + rest.exponent;
        const double x = term.len == 1 && rest.len == 1 ? c[term.start] * c[rest.start] : 0.0;
        // A larger exponent becomes the reference and the sum so far is scaled to it: 0.5 at
        // exponent -10 becomes 0.125 at -8. For the first product ref is still the smallest
        // int32_t and the subtraction could overflow, so lo > hi must catch it before the two are
        // updated below.
        if (exponent > ref) {
            monomials = (lo > hi ? 0.0 : monomials * PowerOfTwo(ref - exponent)) + x;
            ref = exponent;
        } else {
            monomials += x * PowerOfTwo(exponent - ref);
        }
        lo = std::min(lo, term.lo + rest.lo);
        hi = std::max(hi, term.lo + term.len + rest.lo + rest.len - 2);
        // The entries are independent, so the best logarithms of the two sides add and their
        // counts multiply.
        best =
            std::max(best, work.termBest[SliceIndex(s, e)] + tables.best[SliceIndex(r - s, p + 1)]);
        if (count != nullptr) {
            combinations += work.termCount[SliceIndex(s, e)] * count[SliceIndex(r - s, p + 1)];
        }
    }
    tables.best[index] = best;
    if (count != nullptr) {
        count[index] = combinations;
    }
    // No split had a combination on both sides. That is an empty slice, not a failure, and best is
    // already -infinity.
    if (lo > hi) {
        slice = {0, 0, 0, 0};
        return true;
    }
    slice.lo = lo;
    slice.len = hi - lo + 1;
    slice.exponent = ref;
    if (!Reserve(work, slice.len, slice.start)) {
        return false;
    }
    // A single offset means that each product had length 1, so the first pass already holds the
    // whole sum.
    if (slice.len == 1) {
        work.coefficient[slice.start] = monomials;
        Normalize(work, slice);
        return true;
    }
    for (int32_t s = from; s <= to; ++s) {
        const SumSlice& term = terms[s];
        const SumSlice& rest = rests[-s];
        if (term.len == 0 || rest.len == 0) {
            continue;
        }
        AddProduct(work, term, rest, PowerOfTwo(term.exponent + rest.exponent - ref), slice.start,
                   slice.lo);
    }
    Normalize(work, slice);
    return true;
}

// Two entries of two isotopes substituted by the same offset make every level one monomial,
// the coefficient p_k of P(t) = (a_1 + a_2 t)^n (b_1 + b_2 t)^m. From P' (a_1 + a_2 t)(b_1 +
// b_2 t) = (n a_2 (b_1 + b_2 t) + m b_2 (a_1 + a_2 t)) P:
//   a_1 b_1 (k+1) p_{k+1} = (a_2 b_1 (n-k) + a_1 b_2 (m-k)) p_k + a_2 b_2 (n+m-k+1) p_{k-1},
// whose terms are all positive while k < min(n, m), so that it loses no digits: a level costs
// a few operations instead of a product per placement.
bool IsPair(const LevelSumWork& work) {
    if (work.entryCount != 2) {
        return false;
    }
    const SumEntry& a = work.entries[0];
    const SumEntry& b = work.entries[1];
    // Abundances above 0 keep the recurrence's divisor a_1 b_1 from being 0.
    return a.isotopes == 2 && b.isotopes == 2 && a.offset[2] == b.offset[2] &&
           a.abundance[1] > 0.0 && a.abundance[2] > 0.0 && b.abundance[1] > 0.0 &&
           b.abundance[2] > 0.0;
}

// Position 0 of level r by the recurrence; false where it does not apply.
bool AddPairLevel(LevelSumWork& work, int32_t r) {
    SuffixTables& t = work.chain;
    const SumEntry& a = work.entries[t.order[0]];
    const SumEntry& b = work.entries[t.order[1]];
    const int32_t n = a.nuclei;
    const int32_t m = b.nuclei;
    // The recurrence needs two levels before it, and r <= min(n, m) is the condition k < min(n, m)
    // for k = r - 1. On false AddSumLevel turns to AddSuffix.
    if (!work.pair || r < 2 || r > std::min(n, m)) {
        return false;
    }
    const SumSlice last = t.slice[SliceIndex(r - 1, 0)];
    const SumSlice before = t.slice[SliceIndex(r - 2, 0)];
    if (last.len != 1 || before.len != 1 || work.coefficient[last.start] == 0.0) {
        return false;
    }
    SumSlice& slice = t.slice[SliceIndex(r, 0)];
    if (!Reserve(work, 1, slice.start)) {
        return false;
    }
    const int32_t k = r - 1;
    const double now =
        a.abundance[2] * b.abundance[1] * (n - k) + a.abundance[1] * b.abundance[2] * (m - k);
    const double earlier = a.abundance[2] * b.abundance[2] * (n + m - k + 1);
    // For n = m = 2 and all abundances 0.5, r = 2 gives now = 0.5 and earlier = 1; from p_1 = 4/16
    // and p_0 = 1/16 follows (0.125 + 0.0625) / 0.5 = 6/16. The older level is first brought to
    // the newer one's exponent.
    work.coefficient[slice.start] =
        (now * work.coefficient[last.start] +
         earlier * work.coefficient[before.start] * PowerOfTwo(before.exponent - last.exponent)) /
        (a.abundance[1] * b.abundance[1] * r);
    slice.lo = last.lo + (last.lo - before.lo);
    slice.len = 1;
    slice.exponent = last.exponent;
    Normalize(work, slice);

    // The largest combination: both entries' logs are concave in s, so its s never falls
    // from one level to the next.
    const int32_t from = std::max(0, r - m);
    const int32_t to = std::min(n, r);
    auto log = [&](int32_t s) {
        return work.termBest[SliceIndex(s, t.order[0])] +
               work.termBest[SliceIndex(r - s, t.order[1])];
    };
    int32_t s = from;
    // pairBest is -1 until a first level has been searched in full. After that the climb starts
    // from the last level's s, and concavity lets it end at the first step without a gain.
    if (work.pairBest >= 0) {
        s = std::clamp(work.pairBest, from, to);
    } else {
        for (int32_t x = from + 1; x <= to; ++x) {
            s = log(x) > log(s) ? x : s;
        }
    }
    while (s < to && log(s + 1) > log(s)) {
        ++s;
    }
    work.pairBest = s;
    t.best[SliceIndex(r, 0)] = log(s);
    work.chainCount[SliceIndex(r, 0)] = static_cast<uint32_t>(to - from + 1);
    return true;
}

}  // namespace

void Normalize(LevelSumWork& work, SumSlice& slice) {
    // Brings the largest coefficient into the range from 0.5 to below 1 and moves the power of two
    // into the exponent: a largest of 6 has e = 3 and becomes 0.75.
    double* c = work.coefficient + slice.start;
    double largest = 0.0;
    for (int32_t i = 0; i < slice.len; ++i) {
        largest = std::max(largest, c[i]);
    }
    // An all-zero slice is left as it is. Past this point a nonzero coefficient is certain, which
    // is what ends the two trimming loops.
    if (largest == 0.0) {
        return;
    }
    int32_t e = 0;
    std::frexp(largest, &e);
    const double scale = PowerOfTwo(-e);
    for (int32_t i = 0; i < slice.len; ++i) {
        c[i] *= scale;
    }
    slice.exponent += e;
    // Ends that fell below the double range hold nothing; later products skip them.
    int32_t first = 0;
    while (c[first] == 0.0) {
        ++first;
    }
    int32_t last = slice.len - 1;
    while (c[last] == 0.0) {
        --last;
    }
    slice.start += first;
    slice.lo += first;
    slice.len = last - first + 1;
}

double* ScratchAlloc(LevelSumWork& work, int32_t len, int32_t& start) {
    // The caller saves used beforehand and restores it to free the room, which also gives up
    // whatever was reserved in between.
    if (!Reserve(work, len, start)) {
        return nullptr;
    }
    return work.coefficient + start;
}

void AddProduct(LevelSumWork& work, const SumSlice& a, const SumSlice& b, double factor,
                int32_t outStart, int32_t outLo) {
    // The shorter slice goes outside so that the inner loop is the long one. The output must
    // already span all sums of the two slices' offsets, since no index is checked here.
    const SumSlice& outer = a.len <= b.len ? a : b;
    const SumSlice& inner = a.len <= b.len ? b : a;
    const double* x = work.coefficient + outer.start;
    if (inner.len == 1) {
        // Two monomials, as every entry with two isotopes gives: the loops' setup outweighs them.
        if (x[0] != 0.0) {
            work.coefficient[outStart + outer.lo + inner.lo - outLo] +=
                x[0] * factor * work.coefficient[inner.start];
        }
        return;
    }
    // The output never overlaps its factors; saying so lets the inner loop use vectors.
    const double* __restrict y = work.coefficient + inner.start;
    const int32_t n = inner.len;
    int32_t i = 0;
    if (n >= 4) {
        // Four rows at a time: each output is loaded and stored once for four products, which
        // was the bound of the one-row loop on the long formulas.
        for (; i + 4 <= outer.len; i += 4) {
            const double w0 = x[i] * factor;
            const double w1 = x[i + 1] * factor;
            const double w2 = x[i + 2] * factor;
            const double w3 = x[i + 3] * factor;
            double* __restrict out =
                work.coefficient + outStart + (outer.lo + i + inner.lo - outLo);
            // Each row lands one output further than the row before, so the first and last three
            // outputs get fewer than four products and are written apart: n = 4 touches outputs 0
            // to 6.
            out[0] += w0 * y[0];
            out[1] += w0 * y[1] + w1 * y[0];
            out[2] += w0 * y[2] + w1 * y[1] + w2 * y[0];
            for (int32_t j = 3; j < n; ++j) {
                out[j] += w0 * y[j] + w1 * y[j - 1] + w2 * y[j - 2] + w3 * y[j - 3];
            }
            out[n] += w1 * y[n - 1] + w2 * y[n - 2] + w3 * y[n - 3];
            out[n + 1] += w2 * y[n - 1] + w3 * y[n - 2];
            out[n + 2] += w3 * y[n - 1];
        }
    }
    for (; i < outer.len; ++i) {
        if (x[i] == 0.0) {
            continue;
        }
        const double w = x[i] * factor;
        double* __restrict out = work.coefficient + outStart + (outer.lo + i + inner.lo - outLo);
        for (int32_t j = 0; j < inner.len; ++j) {
            out[j] += w * y[j];
        }
    }
}

bool MultiplySlices(LevelSumWork& work, const SumSlice& a, const SumSlice& b, SumSlice& out) {
    // out must not be a or b, because its fields are set before AddProduct reads theirs. Lengths 3
    // and 2 give 4 offsets.
    out.lo = a.lo + b.lo;
    out.len = a.len + b.len - 1;
    out.exponent = a.exponent + b.exponent;
    if (ScratchAlloc(work, out.len, out.start) == nullptr) {
        return false;
    }
    AddProduct(work, a, b, 1.0, out.start, out.lo);
    Normalize(work, out);
    return true;
}

void BeginLevelSums(LevelSumWork& work, const FormulaTables& formula) {
    // The entries come first, since IsPair reads them, and level 0 last, since it needs the
    // emptied pool. If that level fails, outOfRoom shows it.
    ReadSumEntries(work, formula);
    ChooseChainOrder(work);
    work.pair = IsPair(work);
    work.pairBest = -1;
    work.levels = 0;
    work.used = 0;
    work.outOfRoom = false;
    AddSumLevel(work);
}

bool AddSumLevel(LevelSumWork& work) {
    const int32_t r = work.levels;
    if (r >= MaxSumLevels) {
        work.outOfRoom = true;
        return false;
    }
    // All terms come before the suffixes, and the suffixes run from the last position down,
    // because T_p(r) reads T_{p+1} at levels up to r.
    for (int32_t e = 0; e < work.entryCount; ++e) {
        if (!(r == 0 ? AddFirstTerm(work, e) : AddTerm(work, e, r))) {
            return false;
        }
    }
    for (int32_t p = work.entryCount - 1; p >= 0; --p) {
        if (work.outOfRoom || !((p == 0 && AddPairLevel(work, r)) ||
                                AddSuffix(work, work.chain, work.chainCount, p, r))) {
            return false;
        }
    }
    ++work.levels;
    work.chain.levels = work.levels;
    return true;
}

bool BuildTableSuffixes(LevelSumWork& work, int32_t levels) {
    // Position 0, the formula's own level sums, is always the chain's.
    const int32_t first = std::max(1, work.shared + 1);
    // Goes on after the levels already built and reads terms that AddSumLevel must have made for
    // them. A level that fails midway is not counted.
    for (; work.table.levels < levels && first < work.entryCount; ++work.table.levels) {
        for (int32_t p = work.entryCount - 1; p >= first; --p) {
            if (!AddSuffix(work, work.table, nullptr, p, work.table.levels)) {
                return false;
            }
        }
    }
    return true;
}

SumSlice LevelSum(const LevelSumWork& work, int32_t k) {
    // The single-isotope entries are not in these coefficients; StoredFactor brings them in, while
    // LevelBestLog includes them itself.
    return work.chain.slice[SliceIndex(k, 0)];
}

double LevelBestLog(const LevelSumWork& work, int32_t k) {
    return work.chain.best[SliceIndex(k, 0)] + work.fixedLog;
}

uint32_t LevelCombinations(const LevelSumWork& work, int32_t k) {
    return work.chainCount[SliceIndex(k, 0)];
}

}  // namespace engine
