// The calculator's batch reader: bytes as standard input or a file gives them, split into lines
// and decoded as formulas. Lines must come out the same however the bytes arrive in pieces, and
// every decoded formula must agree with the positions the error caret is placed by.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch_input.h"

namespace {

struct Line {
    std::string bytes;
    std::int64_t number;
    cli::LineProblem problem;
    bool operator==(const Line&) const = default;
};

void Check(bool condition) {
    if (!condition)
        std::abort();
}

std::vector<Line> Split(std::string_view input, std::size_t piece) {
    std::vector<Line> lines;
    auto keep = [&](const cli::InputLine& line) {
        lines.push_back({std::string(line.bytes), line.number, line.problem});
    };
    cli::LineSplitter splitter;
    for (std::size_t at = 0; at < input.size(); at += piece)
        splitter.Feed(input.substr(at, piece), keep);
    splitter.Finish(keep);
    return lines;
}

void CheckLine(const Line& line, std::int64_t previousNumber) {
    Check(line.number > previousNumber);
    Check(line.bytes.find('\n') == std::string::npos);
    if (line.problem == cli::LineProblem::TooLong) {
        Check(line.bytes.empty());
        return;
    }
    Check(!line.bytes.empty());
    Check((line.bytes.find('\0') != std::string::npos) == (line.problem == cli::LineProblem::Nul));
    const cli::DecodedFormula decoded = cli::DecodeFormula(line.bytes);
    Check(decoded.text.size() <= cli::MaxFormulaCharacters);
    if (decoded.tooLong)
        return;
    // One character of text per character of the line: the caret's column is the position.
    Check(decoded.text.size() == cli::CharacterColumn(line.bytes, line.bytes.size()));
    Check(decoded.badCharacter < static_cast<std::int32_t>(decoded.text.size()));
    if (decoded.badCharacter < 0) {
        // What the calculator prints of a formula reads back as the same formula.
        std::string printed;
        cli::AppendUtf8(printed, decoded.text);
        const cli::DecodedFormula again = cli::DecodeFormula(printed);
        Check(again.badCharacter < 0 && !again.tooLong && again.text == decoded.text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte chooses the size of the pieces the rest arrives in.
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<Line> whole = Split(input, input.size() + 1);
    Check(Split(input, piece) == whole);
    std::int64_t previous = 0;
    for (const Line& line : whole) {
        CheckLine(line, previous);
        previous = line.number;
    }
    return 0;
}
