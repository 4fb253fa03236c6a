#include "engine/results_text.h"

#include <algorithm>

namespace engine {

void AppendResultsText(std::string& text, std::string_view resultFormula, CalcMode mode,
                       std::string_view massText, std::span<const std::string> rows,
                       std::string_view lineEnd) {
    const bool isotopes = mode == CalcMode::IsotopeDistribution;
    text.append("Formula: ").append(resultFormula).append(lineEnd);
    text.append(isotopes ? "Mass No.: " : "Mol Mass: ").append(massText).append(lineEnd);
    // Both headings are 21 characters long.
    text.append(isotopes ? "Isotope Distribution:" : "Mass Percent:        ").append(lineEnd);
    for (const std::string& row : rows) {
        const std::size_t start = text.size();
        text.append(row);
        std::replace(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), '|', ' ');
        text.append(lineEnd);
    }
}

std::string ResultsText(std::string_view resultFormula, CalcMode mode, std::string_view massText,
                        std::span<const std::string> rows, std::string_view lineEnd) {
    std::string text;
    AppendResultsText(text, resultFormula, mode, massText, rows, lineEnd);
    return text;
}

}  // namespace engine
