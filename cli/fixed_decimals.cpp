#include "cli/fixed_decimals.h"

#include <bit>
#include <charconv>
#include <cstdint>

namespace cli {

namespace {

constexpr std::uint64_t Powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// The value is m * 2^-shift, and its digits at `Decimals` decimals are the integer nearest
// m * 10^Decimals over 2^shift, ties to even: printf rounds the binary value itself, in the
// default rounding mode. Below 10^9 the shift is 23 at least, and the product fits 128 bits;
// from 2^-11 on it is 63 at most, so that each part of it fits 64 bits. The count of decimals
// is a constant here, so that the divisions by its power of ten are multiplications.
template <int Decimals>
char* Write(char* out, std::uint64_t m, int shift) {
    constexpr std::uint64_t Power = Powers[Decimals];
    const auto scaled = static_cast<unsigned __int128>(m) * Power;
    auto rounded = static_cast<std::uint64_t>(scaled >> shift);
    const std::uint64_t rest =
        static_cast<std::uint64_t>(scaled) & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    rounded += rest > half || (rest == half && (rounded & 1) != 0) ? 1 : 0;
    char* at = std::to_chars(out, out + FixedDecimalsRoom, rounded / Power).ptr;
    if constexpr (Decimals > 0) {
        *at++ = '.';
        std::uint64_t fraction = rounded % Power;
        for (int digit = Decimals - 1; digit >= 0; --digit) {
            at[digit] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        at += Decimals;
    }
    return at;
}

}  // namespace

char* WriteFixedDecimals(char* out, double value, int decimals) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int shift = 1075 - static_cast<int>(bits >> 52);  // beyond 1075 for a negative value
    if (!(value < 1e9) || shift < 23 || shift > 63) {
        return out;
    }
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
    switch (decimals) {
        case 0:
            return Write<0>(out, m, shift);
        case 1:
            return Write<1>(out, m, shift);
        case 2:
            return Write<2>(out, m, shift);
        case 3:
            return Write<3>(out, m, shift);
        case 4:
            return Write<4>(out, m, shift);
        case 5:
            return Write<5>(out, m, shift);
        case 6:
            return Write<6>(out, m, shift);
        default:
            return out;
    }
}

}  // namespace cli
