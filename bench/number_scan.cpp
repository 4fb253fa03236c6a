// Checks the calculator's shortest double writer against std::to_chars over far more values
// than the unit tests take, split over threads:
//   number_scan COUNT THREADS
// COUNT random draws per thread; a draw may check several values. Exit status 1 on a mismatch.
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/shortest_double.h"

namespace {

struct Tally {
    std::atomic<long> checked{0};
    std::atomic<long> mismatches{0};
};

void Report(Tally& tally, double value, std::string_view quick, std::string_view expected) {
    if (tally.mismatches++ < 20) {
        std::printf("MISMATCH %.17g: %.*s, expected %.*s\n", value, static_cast<int>(quick.size()),
                    quick.data(), static_cast<int>(expected.size()), expected.data());
    }
}

void CheckShortest(Tally& tally, double value) {
    char quick[cli::ShortestDoubleRoom];
    char expected[cli::ShortestDoubleRoom];
    const std::string_view a(quick, cli::WriteShortestDouble(quick, value) - quick);
    const std::string_view b(
        expected, std::to_chars(expected, expected + sizeof expected, value).ptr - expected);
    ++tally.checked;
    if (a != b) {
        Report(tally, value, a, b);
    }
}

// A double of the given biased exponent with a random fraction.
double WithExponent(std::uint64_t random, int biased) {
    return std::bit_cast<double>((random & 0x800FFFFFFFFFFFFFu) | std::uint64_t(biased) << 52);
}

// m = 2^52 plus an odd multiple of 2^low: few binary digits after the point, so a finite
// decimal expansion just beyond the shortest candidates, whose neighbours then tie.
double FewBinaryDigits(std::uint64_t random, int exponent) {
    const int low = static_cast<int>(random % 52);
    const std::uint64_t odd = ((random >> 8) % (std::uint64_t{1} << (52 - low))) | 1;
    return std::ldexp(static_cast<double>((std::uint64_t{1} << 52) + (odd << low)), exponent);
}

// Up to eight significant digits at a random scale, and its neighbours.
double ShortDecimal(std::uint64_t random, int lowestPower, int powers) {
    return static_cast<double>(random % 100000000) *
           std::pow(10.0, static_cast<int>((random >> 40) % powers) + lowestPower);
}

void ScanShortest(Tally& tally, std::mt19937_64& random, long draws) {
    for (long i = 0; i < draws; ++i) {
        const std::uint64_t r = random();
        switch (i % 5) {
            case 0:  // the quick path's exponents and one beyond each side
                CheckShortest(tally, WithExponent(r, 1010 + static_cast<int>((r >> 52) % 67)));
                break;
            case 1:  // any bit pattern at all
                CheckShortest(tally, std::bit_cast<double>(r));
                break;
            case 2: {
                const double value = ShortDecimal(r, -15, 30);
                CheckShortest(tally, value);
                CheckShortest(tally, std::nextafter(value, 0.0));
                CheckShortest(tally, std::nextafter(value, 1e300));
                break;
            }
            case 3:
                CheckShortest(tally, FewBinaryDigits(r, static_cast<int>((r >> 58) % 66) - 65));
                break;
            default: {  // fractions next to all zeros and all ones
                const std::uint64_t exponent = std::uint64_t{1010 + (r >> 52) % 67} << 52;
                CheckShortest(tally, std::bit_cast<double>(exponent | (r & 0xFFF)));
                CheckShortest(tally,
                              std::bit_cast<double>(exponent | (0xFFFFFFFFFFFFFu - (r & 0xFFF))));
                CheckShortest(tally, std::bit_cast<double>(exponent | ((r >> 12 & 0xFFF) << 40)));
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: number_scan COUNT THREADS\n");
        return 2;
    }
    const long draws = std::atol(argv[1]);
    Tally tally;
    std::vector<std::thread> threads;
    for (int t = 0; t < std::atoi(argv[2]); ++t) {
        threads.emplace_back([&tally, draws, t] {
            std::mt19937_64 random(1000 + t);
            ScanShortest(tally, random, draws);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::printf("%ld values checked, %ld mismatches\n", tally.checked.load(),
                tally.mismatches.load());
    return tally.mismatches == 0 ? 0 : 1;
}
