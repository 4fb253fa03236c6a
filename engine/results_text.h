// The results of one calculation as text, the way Copy Results To Clipboard gives them and the
// command-line calculator prints them: the formula, the mass field, the heading and the rows.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "engine/calculation_pipeline.h"

namespace engine {

// The pieces of the text: rows come in the order the result list shows them; each '|' becomes
// one blank, and every line, the last included, ends in lineEnd.
struct ResultsTextParts {
    std::string_view resultFormula;
    CalcMode mode;
    std::string_view massText;
    std::span<const std::string_view> rows;
    std::string_view lineEnd;
};

std::string ResultsText(std::string_view resultFormula, CalcMode mode, std::string_view massText,
                        std::span<const std::string> rows, std::string_view lineEnd);

// The same text in two steps, for a caller that answers many formulas into one buffer: its
// size, then the text written at `at`, which has that many bytes; returns the end.
std::size_t ResultsTextSize(const ResultsTextParts& parts);
char* WriteResultsText(char* at, const ResultsTextParts& parts);

}  // namespace engine
