// The quick writer of doubles against std::to_chars, which it must match byte for byte: edge
// cases of its range and notation, and large fixed-seed random sets of bit patterns.
#include "cli/shortest_double.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace cli {
namespace {

std::string Quick(double value) {
    char text[ShortestDoubleRoom];
    return {text, WriteShortestDouble(text, value)};
}

std::string Standard(double value) {
    char text[ShortestDoubleRoom];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

double FromBits(std::uint64_t bits) {
    return std::bit_cast<double>(bits);
}

// For the random sets, which stop after a few mismatches: 1 and a failure for a mismatch.
int Mismatch(double value) {
    if (Quick(value) == Standard(value)) {
        return 0;
    }
    ADD_FAILURE() << Standard(value) << " written as " << Quick(value);
    return 1;
}

TEST(WriteShortestDouble, MatchesToCharsAtTheEdges) {
    constexpr double max = std::numeric_limits<double>::max();
    constexpr double denormal = std::numeric_limits<double>::denorm_min();
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  0.1,
                                  0.5,
                                  18.015,
                                  100.0,
                                  1e5,
                                  1e15,
                                  1e16,
                                  123456.0,
                                  1e-4,
                                  5e-4,
                                  0.0001234,
                                  0.3,
                                  2.0 / 3,
                                  99.995,
                                  11.19,
                                  max,
                                  -max,
                                  denormal,
                                  1e-300,
                                  0x1p-11,
                                  0x1p-9,
                                  18.01528,
                                  58.442468000000005,
                                  249.68599999999998,
                                  0x1p52,
                                  0x1p53,
                                  -7.25,
                                  std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    // Each side of the quick path's limits and of the powers of ten and of two.
    for (int exponent = -30; exponent <= 60; ++exponent) {
        for (const double base : {std::pow(10.0, exponent / 2), std::ldexp(1.0, exponent)}) {
            values.push_back(base);
            values.push_back(std::nextafter(base, 0.0));
            values.push_back(std::nextafter(base, max));
        }
    }
    for (const double value : values) {
        EXPECT_EQ(Quick(value), Standard(value)) << Standard(value);
    }
}

TEST(WriteShortestDouble, MatchesToCharsOnRandomBitPatterns) {
    std::mt19937_64 random(20261218);
    int mismatches = 0;
    for (int i = 0; i < 300000 && mismatches < 10; ++i) {
        // Any pattern at all, then one within the quick path's range of exponents.
        const std::uint64_t bits = random();
        const std::uint64_t quickRange =
            (bits & 0x800FFFFFFFFFFFFFu) | (std::uint64_t{1012 + random() % 63} << 52);
        for (const double value : {FromBits(bits), FromBits(quickRange)}) {
            mismatches += Mismatch(value);
        }
    }
}

// Numbers with few digits sit where a shorter text competes with the nearest one, and where the
// notation is decided by a character.
TEST(WriteShortestDouble, MatchesToCharsOnShortDecimals) {
    std::mt19937_64 random(7);
    int mismatches = 0;
    for (int i = 0; i < 300000 && mismatches < 10; ++i) {
        const auto digits = static_cast<double>(random() % 1000000);
        const double value = digits * std::pow(10.0, static_cast<int>(random() % 24) - 12);
        for (const double near :
             {value, std::nextafter(value, 0.0), std::nextafter(value, 1e300)}) {
            mismatches += Mismatch(near);
        }
    }
}

// Values with few binary digits after the point have a finite decimal expansion a little
// longer than the shortest candidates: the candidates on both sides of the value are then
// equally near, a tie that goes to the even one, or the value itself is a short decimal.
TEST(WriteShortestDouble, MatchesToCharsOnFewBinaryDigitsAndTies) {
    std::mt19937_64 random(11);
    int mismatches = 0;
    for (int exponent = -64; exponent <= 0 && mismatches < 10; ++exponent) {
        for (int low = 0; low < 52; ++low) {
            for (int i = 0; i < 8; ++i) {
                // m = 2^52 + an odd multiple of 2^low, below 2^53.
                const std::uint64_t odd = (random() % (std::uint64_t{1} << (52 - low))) | 1;
                const std::uint64_t m = (std::uint64_t{1} << 52) + (odd << low);
                const double value = std::ldexp(static_cast<double>(m), exponent);
                mismatches += Mismatch(value);
            }
        }
    }
}

}  // namespace
}  // namespace cli
