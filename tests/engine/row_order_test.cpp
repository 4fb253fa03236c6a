#include "engine/row_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace engine {
namespace {

int Sign(int value) {
    return (value > 0) - (value < 0);
}

TEST(CompareRowText, PairsOfRows) {
    struct Case {
        const char* a;
        const char* b;
        int order;  // sign of the comparison
    };
    const Case cases[] = {
        {"1000|10|0.10%", "999|100|9.99%", -1},  // numbers compare as text
        {"998|1|0.01%", "999|1|0.01%", -1},      // equal digit count: numeric order
        {"100|1|", "1000|1|", -1},               // the separator before any digit
        {"Me|CH3", "Me2|C2H6", -1},              // the separator before a digit
        {"Me|CH3", "Meth|CH4", -1},              // and before a letter
        {"Me", "Me2", -1},                       // the beginning of a longer name first
        {"Me2", "Meth", -1},                     // digits before letters
        {"benzyl", "Benzyl2", -1},
        {"Acetyl", "benzyl", -1},  // letter case ignored, not upper case first
        {"ABC", "abc", 0},
        {"C|(6)| 40.00%", "Ca|(1)| 59.00%", -1},
        {"H|(2)| 11.19%", "He|(1)|100.00%", -1},
        {"x-y", "x1", -1},  // other punctuation before digits too
        {"x y", "x1", -1},
        {"", "", 0},
        {"", "|", -1},
        {"|", "-", -1},       // the separator before other punctuation
        {"z", "\xE9", -1},    // letters before the Latin-1 letters
        {"\xE9", "\xC9", 1},  // which compare as bytes, their case not folded
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(CompareRowText(c.a, c.b)), c.order) << c.a << " / " << c.b;
        EXPECT_EQ(Sign(CompareRowText(c.b, c.a)), -c.order) << c.b << " / " << c.a;
    }
}

TEST(CompareRowText, SortsTheListsAsTheyAreShown) {
    struct Case {
        std::vector<std::string> added;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {{"998|1|", "999|1|", "1000|1|", "1001|1|", "1002|1|"},
         {"1000|1|", "1001|1|", "1002|1|", "998|1|", "999|1|"}},
        {{"benzyl", "Benzyl2", "Acetyl"}, {"Acetyl", "benzyl", "Benzyl2"}},
        {{"O|(1)|", "N|(1)|", "H|(4)|", "Cl|(1)|", "Ca|(1)|", "C|(1)|"},
         {"C|(1)|", "Ca|(1)|", "Cl|(1)|", "H|(4)|", "N|(1)|", "O|(1)|"}},
        {{"Meth|CH4", "Me2|C2H6", "Me|CH3"}, {"Me|CH3", "Me2|C2H6", "Meth|CH4"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows = c.added;
        std::stable_sort(rows.begin(), rows.end(), [](const std::string& a, const std::string& b) {
            return CompareRowText(a.c_str(), b.c_str()) < 0;
        });
        EXPECT_EQ(rows, c.shown);
    }
}

}  // namespace
}  // namespace engine
