#include "engine/results_text.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {

namespace {

constexpr std::string_view FormulaLabel = "Formula: ";

// Each mode's label has the same length, and so has each heading: copies of a size known here
// are a few moves rather than a call.
constexpr std::size_t MassLabelSize = 10;
constexpr std::size_t HeadingSize = 21;

const char* MassLabel(CalcMode mode) {
    return mode == CalcMode::IsotopeDistribution ? "Mass No.: " : "Mol Mass: ";
}

const char* Heading(CalcMode mode) {
    return mode == CalcMode::IsotopeDistribution ? "Isotope Distribution:"
                                                 : "Mass Percent:        ";
}

char* Put(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// A line end, most often of one byte.
char* PutLineEnd(char* at, std::string_view lineEnd) {
    if (lineEnd.size() == 1) {
        *at = lineEnd[0];
        return at + 1;
    }
    return Put(at, lineEnd);
}

// Eight bytes with each '|' turned into a blank, all at once: a lane that equals '|' is the one
// whose difference from it is zero, found without a carry between lanes.
std::uint64_t BarsToBlanks(std::uint64_t eight) {
    constexpr std::uint64_t Lanes = 0x0101010101010101;
    const std::uint64_t difference = eight ^ (Lanes * '|');
    const std::uint64_t low7 = Lanes * 0x7F;
    const std::uint64_t nonZero = ((difference & low7) + low7) | difference;
    const std::uint64_t bars = (~nonZero & (Lanes * 0x80)) >> 7;
    return eight ^ (bars * ('|' ^ ' '));
}

// A row with each '|' as one blank. Rows are short and a batch writes several for every
// formula: eight bytes at a time, the last eight overlapping the ones before when the length is
// not a multiple of eight.
char* PutRow(char* at, std::string_view row) {
    const std::size_t size = row.size();
    if (size < 8) {
        for (const char c : row) {
            *at++ = c == '|' ? ' ' : c;
        }
        return at;
    }
    for (std::size_t i = 0;; i += 8) {
        const std::size_t from = i + 8 <= size ? i : size - 8;
        std::uint64_t eight;
        std::memcpy(&eight, row.data() + from, 8);
        eight = BarsToBlanks(eight);
        std::memcpy(at + from, &eight, 8);
        if (from + 8 == size) {
            return at + size;
        }
    }
}

}  // namespace

std::size_t ResultsTextSize(const ResultsTextParts& parts) {
    std::size_t size = FormulaLabel.size() + parts.resultFormula.size() + MassLabelSize +
                       parts.massText.size() + HeadingSize + 3 * parts.lineEnd.size();
    for (const std::string_view row : parts.rows) {
        size += row.size() + parts.lineEnd.size();
    }
    return size;
}

char* WriteResultsText(char* at, const ResultsTextParts& parts) {
    at = PutLineEnd(Put(Put(at, FormulaLabel), parts.resultFormula), parts.lineEnd);
    std::memcpy(at, MassLabel(parts.mode), MassLabelSize);
    at = PutLineEnd(Put(at + MassLabelSize, parts.massText), parts.lineEnd);
    std::memcpy(at, Heading(parts.mode), HeadingSize);
    at = PutLineEnd(at + HeadingSize, parts.lineEnd);
    for (const std::string_view row : parts.rows) {
        at = PutLineEnd(PutRow(at, row), parts.lineEnd);
    }
    return at;
}

std::string ResultsText(std::string_view resultFormula, CalcMode mode, std::string_view massText,
                        std::span<const std::string> rows, std::string_view lineEnd) {
    const std::vector<std::string_view> views(rows.begin(), rows.end());
    const ResultsTextParts parts{resultFormula, mode, massText, views, lineEnd};
    std::string text(ResultsTextSize(parts), '\0');
    WriteResultsText(text.data(), parts);
    return text;
}

}  // namespace engine
