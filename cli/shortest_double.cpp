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
// The shortest digits of a value of the quick path are at most 17, and so are the digits of the
// number of the most decimals that FindShortest takes (below 10 * 2^53).
constexpr int MaxDigits = 17;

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

// A number of `decimals` decimals, as the integer `scaled` over 10^decimals.
struct Decimal {
    std::uint64_t scaled;
    int decimals;
};

// The same number without the zeros it ends in; a negative count of decimals then stands for
// a whole number with zeros. `number` is not zero.
Decimal WithoutTrailingZeros(Decimal number) {
    while (number.scaled % 10000 == 0) {
        number.scaled /= 10000;
        number.decimals -= 4;
    }
    while (number.scaled % 10 == 0) {
        number.scaled /= 10;
        --number.decimals;
    }
    return number;
}

// The integer part of x over 2^shift, for a shift from 1 to 63, in two 64-bit shifts.
std::uint64_t ShiftedDown(u128 x, int shift) {
    return static_cast<std::uint64_t>(x >> 64) << (64 - shift) |
           static_cast<std::uint64_t>(x) >> shift;
}

// The shortest decimal that reads back as m * 2^exponent, the one nearest the value among the
// shortest ones, ties to even: what std::to_chars writes. Every real between (4m - 2) and
// (4m + 2) over 2^(2 - exponent) reads back as the value, the ends too when m is even.
//
// At `wide` decimals that interval is one unit wide or more, at wide - 1 decimals less than one.
// So it holds at most one number of wide - 1 decimals. When it holds one, that number without
// its trailing zeros is the shortest: a number of fewer decimals is one of wide - 1 decimals too.
// When it holds none, the shortest have wide decimals, and the nearest of those lies within half
// a unit of the value, inside the interval; it cannot end in a zero, or it would have been the
// number of wide - 1 decimals.
//
// Whether the ends count never changes an answer: an end is a number of d decimals only when
// 2^(1 - exponent) divides 10^d, and then the value, half an interval's width from the end, is
// one of d decimals as well, which it cannot be at wide - 1 decimals, where that width is less
// than one unit, and need not be at wide, where the nearest is inside. With an exponent from
// -61 to -1, wide is at most 19, the shift at most 63, and every product below fits 128 bits
// (4m < 2^55).
Decimal FindShortest(std::uint64_t m, int exponent) {
    const int shift = 2 - exponent;
    const int wide = WideDecimals.of[-exponent];
    // The value and half the interval at wide - 1 decimals, as integers over 2^shift.
    const u128 value = static_cast<u128>(4 * m) * Pow10[wide - 1];
    const std::uint64_t reach = 2 * Pow10[wide - 1];
    // The greatest integer up to the upper end is inside when what the upper end has beyond
    // it is at most the interval's width.
    const u128 upperEnd = value + reach;
    const std::uint64_t below = (std::uint64_t{1} << shift) - 1;
    if ((static_cast<std::uint64_t>(upperEnd) & below) <= 2 * reach) {
        return WithoutTrailingZeros({ShiftedDown(upperEnd, shift), wide - 1});
    }
    const u128 tenfold = value * 10;
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    const std::uint64_t rest = static_cast<std::uint64_t>(tenfold) & below;
    const std::uint64_t nearest = ShiftedDown(tenfold, shift);
    const bool up = rest > half || (rest == half && (nearest & 1) != 0);
    return {nearest + static_cast<std::uint64_t>(up), wide};
}

// Eight digits of `value`, below 10^8, with leading zeros: the four-digit halves, the two-digit
// quarters and the single digits each split in all lanes of one 64-bit word at once, by a
// multiply that does the division. No lane's product reaches the next lane.
[[gnu::always_inline]] inline void WriteEightDigits(char* out, std::uint32_t value) {
    static_assert(std::endian::native == std::endian::little, "the first digit in the low byte");
    std::uint64_t lanes = value / 10000 | static_cast<std::uint64_t>(value % 10000) << 32;
    // x / 100 is x * 5243 >> 19 for every x below 10^4.
    const std::uint64_t hundreds = (lanes * 5243 >> 19) & 0x0000007F0000007F;
    lanes = hundreds | (lanes - hundreds * 100) << 16;
    // x / 10 is x * 103 >> 10 for every x below 100.
    const std::uint64_t tens = (lanes * 103 >> 10) & 0x000F000F000F000F;
    lanes = tens | (lanes - tens * 10) << 8;
    lanes += 0x3030303030303030;
    std::memcpy(out, &lanes, sizeof lanes);
}

// `value`, below 10^17, as MaxDigits digits with leading zeros.
void WriteAllDigits(char* out, std::uint64_t value) {
    out[0] = static_cast<char>('0' + value / Pow10[16]);
    const std::uint64_t rest = value % Pow10[16];
    WriteEightDigits(out + 1, static_cast<std::uint32_t>(rest / Pow10[8]));
    WriteEightDigits(out + 9, static_cast<std::uint32_t>(rest % Pow10[8]));
}

int DigitCount(std::uint64_t value) {
    // 1233 / 4096 is just above log10(2): the guess is the count or one less.
    const int guess = (std::bit_width(value) * 1233) >> 12;
    return guess + 1 - (value < Pow10[guess] ? 1 : 0);
}

constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// `number`, without trailing zeros unless it is a whole number, in the shorter of fixed and
// scientific notation, fixed when they are as long. The digits are copied in pieces of a fixed
// size, MaxDigits, which the room allows, rather than of their own size.
char* WriteDecimal(char* out, Decimal number) {
    const int count = DigitCount(number.scaled);
    char all[2 * MaxDigits] = {};
    WriteAllDigits(all, number.scaled);
    const char* const digits = all + (MaxDigits - count);
    const int exponent = count - 1 - number.decimals;  // of the first digit
    const int magnitude = exponent < 0 ? -exponent : exponent;
    const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);
    int fixedLength = exponent + 1;  // a whole number, with zeros for a positive exponent
    if (exponent < 0) {
        fixedLength = count + 1 - exponent;
    } else if (number.decimals > 0) {
        fixedLength = count + 1;
    }
    if (fixedLength <= scientificLength) {
        if (exponent < 0) {
            *out++ = '0';
            *out++ = '.';
            std::memset(out, '0', static_cast<std::size_t>(-exponent - 1));
            std::memcpy(out - exponent - 1, digits, MaxDigits);
            return out - exponent - 1 + count;
        }
        std::memcpy(out, digits, MaxDigits);
        if (number.decimals <= 0) {
            std::memset(out + count, '0', static_cast<std::size_t>(-number.decimals));
            return out + fixedLength;
        }
        const int whole = count - number.decimals;
        out[whole] = '.';
        std::memcpy(out + whole + 1, digits + whole, MaxDigits);
        return out + fixedLength;
    }
    // d.ddde+XX: the first digit, the point, the others.
    out[0] = digits[0];
    out[1] = '.';
    std::memcpy(out + 2, digits + 1, MaxDigits);
    out += count > 1 ? count + 1 : 1;
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    if (magnitude >= 100) {
        *out++ = static_cast<char>('0' + magnitude / 100);
    }
    std::memcpy(out, DigitPairs + 2 * (magnitude % 100), 2);
    return out + 2;
}

// The exact path, for normal values from 2^-9 up to 2^52 that are not a power of two (whose
// interval is lopsided); nullptr for any other.
char* WriteQuickly(char* out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biased = static_cast<int>(bits >> 52 & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const int exponent = biased - 1075;  // value = m * 2^exponent
    if (fraction == 0 || exponent < -61 || exponent > -1) {
        return nullptr;
    }
    if ((bits >> 63) != 0) {
        *out++ = '-';
    }
    return WriteDecimal(out, FindShortest(fraction | std::uint64_t{1} << 52, exponent));
}

}  // namespace

char* WriteShortestDouble(char* out, double value) {
    if (char* end = WriteQuickly(out, value)) {
        return end;
    }
    return std::to_chars(out, out + ShortestDoubleRoom, value).ptr;
}

}  // namespace cli
