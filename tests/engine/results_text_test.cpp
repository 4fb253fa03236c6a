// The results as the clipboard and the calculator's text format give them: the fixed lines,
// the rows with each '|' as one blank, and every line ended as asked.
#include "engine/results_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(ResultsText, LinesOfBothModes) {
    const std::vector<std::string> percents = {"H|(2)| 11.19%", "O|(1)| 88.81%"};
    EXPECT_EQ(ResultsText("H2O", CalcMode::MassPercent, "18.02", percents, "\r\n"),
              "Formula: H2O\r\nMol Mass: 18.02\r\nMass Percent:        \r\n"
              "H (2)  11.19%\r\nO (1)  88.81%\r\n");
    const std::vector<std::string> peaks = {"18|100|99.76%"};
    EXPECT_EQ(ResultsText("H2O", CalcMode::IsotopeDistribution, "18", peaks, "\n"),
              "Formula: H2O\nMass No.: 18\nIsotope Distribution:\n18 100 99.76%\n");
    EXPECT_EQ(ResultsText("", CalcMode::MassPercent, "0.00", {}, "\n"),
              "Formula: \nMol Mass: 0.00\nMass Percent:        \n");
}

// Rows are turned eight bytes at a time, the last eight overlapping: rows of every length up
// to several words, with bars anywhere and bytes that differ from '|' in one bit or only in
// the high bit, must come out as a byte-by-byte replacement gives them.
TEST(ResultsText, EveryBarOfRowsOfAnyLengthIsOneBlank) {
    const char bytes[] = {'|',    '|',    ' ',    'a',    '0',    '%',
                          '\x7D', '\x7E', '\x6C', '\x3C', '\xFC', '\0'};
    std::mt19937 random(3);
    for (int length = 0; length <= 40; ++length) {
        for (int i = 0; i < 50; ++i) {
            std::string row;
            for (int at = 0; at < length; ++at) {
                row += bytes[random() % sizeof bytes];
            }
            std::string expected = row;
            std::replace(expected.begin(), expected.end(), '|', ' ');
            const std::string text = ResultsText("F", CalcMode::MassPercent, "1.00", {{row}}, "\n");
            const std::string head = "Formula: F\nMol Mass: 1.00\nMass Percent:        \n";
            ASSERT_EQ(text, head + expected + "\n") << length;
        }
    }
}

}  // namespace
}  // namespace engine
