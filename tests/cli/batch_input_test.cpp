// The batch reader over bytes: lines however the bytes are cut, and formulas decoded from the
// UTF-8 that terminals and documents give.
#include "cli/batch_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cli {
namespace {

struct Line {
    std::string bytes;
    std::int64_t number;
    LineProblem problem;
    bool operator==(const Line&) const = default;
};

// The input fed in pieces of `piece` bytes.
std::vector<Line> Lines(std::string_view input, std::size_t piece) {
    std::vector<Line> lines;
    const auto hook = [&](const InputLine& line) {
        lines.push_back({std::string(line.bytes), line.number, line.problem});
    };
    LineSplitter splitter;
    for (std::size_t at = 0; at < input.size(); at += piece) {
        splitter.Feed(input.substr(at, piece), hook);
    }
    splitter.Finish(hook);
    return lines;
}

TEST(LineSplitter, LinesAreTheSameHoweverTheBytesArrive) {
    using P = LineProblem;
    const std::string longLine(100000, 'H');
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        std::string input;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {"H2O\nNaCl\n", {{"H2O", 1, P::None}, {"NaCl", 2, P::None}}},
        // CR LF ends a line as LF does; empty lines are skipped but counted.
        {"H2O\r\n\r\n\nNaCl\r\n", {{"H2O", 1, P::None}, {"NaCl", 4, P::None}}},
        {"H2O\nNaCl", {{"H2O", 1, P::None}, {"NaCl", 2, P::None}}},  // no line end at the end
        {"H2\rO\n", {{"H2\rO", 1, P::None}}},  // a CR inside stays, for the reading to refuse
        {std::string("H2\0O\nC\n", 7), {{std::string("H2\0O", 4), 1, P::Nul}, {"C", 2, P::None}}},
        // A line far beyond the field is refused without being kept; the next one is read.
        {longLine + "\nC\n", {{"", 1, P::TooLong}, {"C", 2, P::None}}},
        {"C\n" + longLine, {{"C", 1, P::None}, {"", 2, P::TooLong}}},
        {"", {}},
        {"\n\r\n", {}},
        // A byte order mark before the first line is no part of it; anywhere else it stays.
        {bom + "H2O\n" + bom + "C\n", {{"H2O", 1, P::None}, {bom + "C", 2, P::None}}},
        {bom + "\r\nC\n", {{"C", 2, P::None}}},
    };
    for (const Case& c : cases) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
            EXPECT_EQ(Lines(c.input, piece), c.lines) << c.input.substr(0, 20) << " by " << piece;
        }
    }
}

TEST(DecodeFormula, PastedCharactersReadAsTheFormulaMeansThem) {
    struct Case {
        std::string utf8;
        std::string text;  // what the engine reads; empty when refused
        std::int32_t badCharacter;
    };
    const Case cases[] = {
        {"CuSO4*5H2O", "CuSO4*5H2O", -1},
        {"C\u2086H\u2081\u2082O\u2086", "C6H12O6", -1},       // subscript digits
        {"CuSO4\u00b75H2O", "CuSO4*5H2O", -1},                // middle dot
        {"CuSO4\u20225H2O", "CuSO4*5H2O", -1},                // bullet
        {"CuSO4\u22195H2O", "CuSO4*5H2O", -1},                // bullet operator
        {"CuSO4\u00a0\u00b7\u202f5H2O", "CuSO4 * 5H2O", -1},  // no-break spaces
        {"H\u00e9", "H\xe9", -1},   // Latin-1 passes, for the reading to judge
        {"H\u2082O\u20ac", "", 3},  // beyond Latin-1: its character position
        {"H\u2082O\U0001F600", "", 3},
        {"H2\xff", "", 2},         // not UTF-8
        {"H\xc3", "", 1},          // cut short
        {"H\xc0\x80", "", 1},      // an overlong NUL
        {"H\xed\xa0\x80", "", 1},  // a surrogate
    };
    for (const Case& c : cases) {
        const DecodedFormula decoded = DecodeFormula(c.utf8);
        EXPECT_EQ(decoded.badCharacter, c.badCharacter) << c.utf8;
        EXPECT_FALSE(decoded.tooLong) << c.utf8;
        if (c.badCharacter < 0) {
            EXPECT_EQ(decoded.text, c.text) << c.utf8;
        }
    }
}

TEST(DecodeFormula, TheFieldHolds255CharactersNotBytes) {
    EXPECT_FALSE(DecodeFormula(std::string(255, 'H')).tooLong);
    EXPECT_TRUE(DecodeFormula(std::string(256, 'H')).tooLong);
    std::string subscripts;
    for (int i = 0; i < 255; ++i) {
        subscripts += "\u2082";  // three bytes each
    }
    EXPECT_FALSE(DecodeFormula(subscripts).tooLong);
    EXPECT_TRUE(DecodeFormula(subscripts + "H").tooLong);
}

TEST(Utf8, ColumnsCountCharacters) {
    EXPECT_EQ(CharacterColumn("C\u2086H\u2086", 4), 2u);
    EXPECT_EQ(CharacterColumn("H\xff"
                              "O",
                              2),
              2u);
    std::string out;
    AppendUtf8(out, "H\xe9");
    EXPECT_EQ(out, "H\u00e9");
}

}  // namespace
}  // namespace cli
