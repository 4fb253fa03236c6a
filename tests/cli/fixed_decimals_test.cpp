// The quick "%.*f" writer against printf, which rounds the exact binary value, ties to even:
// values on and beside ties of every count of decimals, the ends of its range, and fixed-seed
// random values; outside the range it must leave the value alone.
#include "cli/fixed_decimals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace cli {
namespace {

std::string Printf(double value, int decimals) {
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The quick writer's text, or "(left)" when it leaves the value to printf.
std::string Quick(double value, int decimals) {
    char text[FixedDecimalsRoom];
    char* end = WriteFixedDecimals(text, value, decimals);
    return end == text ? "(left)" : std::string(text, end);
}

TEST(WriteFixedDecimals, MatchesPrintfOnTiesAndAtTheEnds) {
    std::vector<double> values = {0.125,       0.375,     2.675,    1.005,    99.995,
                                  1.0 / 128,   0.0078125, 18.015,   18.01528, 58.442468000000005,
                                  999999999.5, 0.5,       1.5,      2.5,      0x1p-11,
                                  100,         1,         123456.0, 0.0625,   1234567.125};
    values.push_back(std::nextafter(1e9, 0.0));
    values.push_back(std::nextafter(0x1p-11, 1.0));
    values.push_back(std::nextafter(0x1p-11, 0.0));  // below the range
    for (const double value : std::vector<double>(values)) {
        values.push_back(std::nextafter(value, 0.0));
        values.push_back(std::nextafter(value, 1e300));
    }
    for (const double value : values) {
        for (int decimals = 0; decimals <= 6; ++decimals) {
            const std::string quick = Quick(value, decimals);
            if (value >= 0x1p-11 && value < 1e9) {
                EXPECT_EQ(quick, Printf(value, decimals)) << value << " " << decimals;
            } else {
                EXPECT_EQ(quick, "(left)") << value << " " << decimals;
            }
        }
    }
}

TEST(WriteFixedDecimals, LeavesWhatIsOutsideItsRange) {
    for (const double value :
         {0.0, -0.0, -1.0, -18.015, 1e9, 1e300, 1e-5, 1e-300,
          std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(Quick(value, 2), "(left)") << value;
    }
    EXPECT_EQ(Quick(18.015, 7), "(left)");
    EXPECT_EQ(Quick(18.015, -1), "(left)");
}

// Random magnitudes over the whole range, and binary fractions that are exact ties of one
// count of decimals or another.
TEST(WriteFixedDecimals, MatchesPrintfOnRandomValuesAndBinaryTies) {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> exponent(-11 * std::log10(2.0), 9);
    int mismatches = 0;
    for (int i = 0; i < 200000 && mismatches < 10; ++i) {
        const double spread = std::pow(10.0, exponent(random));
        const double tie = std::ldexp(static_cast<double>(random() % (1u << 30)),
                                      -static_cast<int>(random() % 10));
        for (const double value : {spread, tie}) {
            const int decimals = static_cast<int>(random() % 7);
            if (value < 0x1p-11 || value >= 1e9) {
                continue;
            }
            if (Quick(value, decimals) != Printf(value, decimals)) {
                ADD_FAILURE() << Printf(value, decimals) << " written as "
                              << Quick(value, decimals);
                ++mismatches;
            }
        }
    }
}

}  // namespace
}  // namespace cli
