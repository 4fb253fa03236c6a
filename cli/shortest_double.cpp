#include "cli/shortest_double.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace cli {
namespace {

using u128 = unsigned __int128;

constexpr std::uint64_t Pow10[] = {1,
                                   10,
                                   100,
                                   1000,
                                   10000,
                                   100000,
                                   1000000,
                                   10000000,
                                   100000000,
                                   1000000000,
                                   10000000000,
                                   100000000000,
                                   1000000000000,
                                   10000000000000,
                                   100000000000000,
                                   1000000000000000,
                                   10000000000000000,
                                   100000000000000000,
                                   1000000000000000000,
                                   10000000000000000000u};
// The shortest digits of a double are at most 17.
constexpr std::size_t MaxDigits = 17;

// The value is 4m over 2^shift, and every real between (4m - 2) and (4m + 2) over 2^shift reads
// back as it: the ends too when m is even. The ends need one binary digit more than the value,
// so they are decimals of `decimals` digits only when the value is one as well, or beyond 19
// decimals: whether they count never changes an answer here. With at most 19 decimals and a
// shift of at most 65, the scaled numbers fit 128 bits.
struct Interval {
    std::uint64_t m;
    int shift;

    // Whether some number of `decimals` decimals lies in the interval: whether the integers up
    // to its lower end are fewer than those up to its upper end.
    bool HoldsDecimal(int decimals) const {
        const u128 low = static_cast<u128>(4 * m - 2) * Pow10[decimals];
        const u128 high = static_cast<u128>(4 * m + 2) * Pow10[decimals];
        return (low - 1) >> shift < high >> shift;
    }

    // The number of `decimals` decimals nearest the value, ties to even, as an integer.
    std::uint64_t Nearest(int decimals) const {
        const u128 scaled = static_cast<u128>(4 * m) * Pow10[decimals];
        const u128 half = static_cast<u128>(1) << (shift - 1);
        const u128 rest = scaled & ((half << 1) - 1);
        const auto digits = static_cast<std::uint64_t>(scaled >> shift);
        return digits +
               static_cast<std::uint64_t>(rest > half || (rest == half && (digits & 1) != 0));
    }
};

constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void WritePair(char* out, std::uint32_t pair) {
    std::memcpy(out, DigitPairs + 2 * pair, 2);
}

// `value`, which has `count` digits, written at `out`: eight digits at a time where it is large,
// in 32-bit steps of two digits below.
void WriteDigits(char* out, std::uint64_t value, int count) {
    char* at = out + count;
    while (value >= 100000000) {
        const auto eight = static_cast<std::uint32_t>(value % 100000000);
        value /= 100000000;
        const std::uint32_t high = eight / 10000;
        const std::uint32_t low = eight % 10000;
        at -= 8;
        WritePair(at, high / 100);
        WritePair(at + 2, high % 100);
        WritePair(at + 4, low / 100);
        WritePair(at + 6, low % 100);
    }
    auto rest = static_cast<std::uint32_t>(value);
    for (; rest >= 100; rest /= 100) {
        at -= 2;
        WritePair(at, rest % 100);
    }
    if (rest >= 10) {
        WritePair(at - 2, rest);
    } else {
        at[-1] = static_cast<char>('0' + rest);
    }
}

// For n up to 63: the fewest decimals d with 10^d >= 2^n.
struct WideDecimalsTable {
    int of[64] = {};
    constexpr WideDecimalsTable() {
        for (int n = 0; n < 64; ++n) {
            while (Pow10[of[n]] < std::uint64_t{1} << n) {
                ++of[n];
            }
        }
    }
};
constexpr WideDecimalsTable WideDecimals{};

int DigitCount(std::uint64_t value) {
    // 1233 / 4096 is just above log10(2): the guess is the count or one less.
    const int guess = (std::bit_width(value) * 1233) >> 12;
    return guess + 1 - (value < Pow10[guess] ? 1 : 0);
}

// `scaled` over 10^decimals, where `scaled` has no trailing zero unless decimals is 0, in the
// shorter of fixed and scientific notation, fixed when they are as long.
char* WriteDecimal(char* out, std::uint64_t scaled, int decimals) {
    const int count = DigitCount(scaled);
    const int exponent = count - 1 - decimals;  // of the first digit
    const int magnitude = exponent < 0 ? -exponent : exponent;
    const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);
    int fixedLength = exponent + 1;  // a whole number, with zeros for a positive exponent
    if (exponent < 0) {
        fixedLength = count + 1 - exponent;
    } else if (decimals > 0) {
        fixedLength = count + 1;
    }
    if (fixedLength <= scientificLength) {
        if (exponent < 0) {
            *out++ = '0';
            *out++ = '.';
            std::memset(out, '0', static_cast<std::size_t>(-exponent - 1));
            out += -exponent - 1;
            WriteDigits(out, scaled, count);
            return out + count;
        }
        WriteDigits(out, scaled, count);
        if (decimals <= 0) {
            std::memset(out + count, '0', static_cast<std::size_t>(-decimals));
            return out + fixedLength;
        }
        // The decimals move one place on, through a copy of a fixed size that the room allows.
        char* const point = out + (count - decimals);
        char moved[MaxDigits];
        std::memcpy(moved, point, sizeof moved);
        *point = '.';
        std::memcpy(point + 1, moved, sizeof moved);
        return out + fixedLength;
    }
    // The first digit moves before the point.
    WriteDigits(out + 1, scaled, count);
    out[0] = out[1];
    out[1] = '.';
    out += count > 1 ? count + 1 : 1;
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    if (magnitude >= 100) {
        *out++ = static_cast<char>('0' + magnitude / 100);
    }
    std::memcpy(out, DigitPairs + 2 * (magnitude % 100), 2);
    return out + 2;
}

// The fewest decimals that some number in the interval has, and that number. The widest search
// ends where the interval is one unit wide at least, which any decimals up to 19 reach from the
// narrowest interval here (2^-63 * 10^19 > 1).
struct Shortest {
    std::uint64_t scaled;
    int decimals;
};

Shortest FindShortest(const Interval& interval, int exponent) {
    const int wide = WideDecimals.of[-exponent];
    // Where one number of that many decimals reads back, all with more do too. Most values
    // need all or all but one of their digits: the two counts below the widest are both tried,
    // without a branch to mispredict, before a search below them.
    const bool oneLess = wide > 0 && interval.HoldsDecimal(wide - 1);
    const bool twoLess = wide > 1 && interval.HoldsDecimal(wide - 2);
    int fewest = wide - static_cast<int>(oneLess) - static_cast<int>(oneLess && twoLess);
    if (oneLess && twoLess) {
        int most = fewest;
        fewest = 0;
        while (fewest < most) {
            const int middle = (fewest + most) / 2;
            if (interval.HoldsDecimal(middle)) {
                most = middle;
            } else {
                fewest = middle + 1;
            }
        }
    }
    return {interval.Nearest(fewest), fewest};
}

// The exact path, for normal values from 2^-11 up to 2^52 that are not a power of two (whose
// interval is lopsided); nullptr for any other.
char* WriteQuickly(char* out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biased = static_cast<int>(bits >> 52 & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const int exponent = biased - 1075;  // value = m * 2^exponent
    if (fraction == 0 || exponent < -63 || exponent > -1) {
        return nullptr;
    }
    const std::uint64_t m = fraction | std::uint64_t{1} << 52;
    Shortest shortest = FindShortest({m, 2 - exponent}, exponent);
    if ((bits >> 63) != 0) {
        *out++ = '-';
    }
    // Only a whole number can end in zeros, which then stand for a positive exponent.
    while (shortest.decimals <= 0 && shortest.scaled % 10 == 0 && shortest.scaled != 0) {
        shortest.scaled /= 10;
        --shortest.decimals;
    }
    return WriteDecimal(out, shortest.scaled, shortest.decimals);
}

}  // namespace

char* WriteShortestDouble(char* out, double value) {
    if (char* end = WriteQuickly(out, value)) {
        return end;
    }
    return std::to_chars(out, out + ShortestDoubleRoom, value).ptr;
}

}  // namespace cli
