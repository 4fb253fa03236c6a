#include "engine/results_text.h"

#include <cstring>
#include <vector>

namespace engine {

namespace {

// The text is sized first and filled in one pass: a batch writes it for every formula.
class Filler {
  public:
    explicit Filler(char* at) : m_at(at) {}
    Filler& Text(std::string_view text) {
        std::memcpy(m_at, text.data(), text.size());
        m_at += text.size();
        return *this;
    }
    // Each '|' of a row becomes one blank. Rows are short: a plain loop beats a search.
    Filler& Row(std::string_view row) {
        for (const char c : row) {
            *m_at++ = c == '|' ? ' ' : c;
        }
        return *this;
    }

  private:
    char* m_at;
};

}  // namespace

void AppendResultsText(std::string& text, std::string_view resultFormula, CalcMode mode,
                       std::string_view massText, std::span<const std::string_view> rows,
                       std::string_view lineEnd) {
    const bool isotopes = mode == CalcMode::IsotopeDistribution;
    const std::string_view formulaLabel = "Formula: ";
    const std::string_view massLabel = isotopes ? "Mass No.: " : "Mol Mass: ";
    // Both headings are 21 characters long.
    const std::string_view heading = isotopes ? "Isotope Distribution:" : "Mass Percent:        ";
    std::size_t size = formulaLabel.size() + resultFormula.size() + massLabel.size() +
                       massText.size() + heading.size() + 3 * lineEnd.size();
    for (const std::string_view row : rows) {
        size += row.size() + lineEnd.size();
    }
    const std::size_t start = text.size();
    text.resize(start + size);
    Filler filler(text.data() + start);
    filler.Text(formulaLabel).Text(resultFormula).Text(lineEnd);
    filler.Text(massLabel).Text(massText).Text(lineEnd);
    filler.Text(heading).Text(lineEnd);
    for (const std::string_view row : rows) {
        filler.Row(row).Text(lineEnd);
    }
}

std::string ResultsText(std::string_view resultFormula, CalcMode mode, std::string_view massText,
                        std::span<const std::string> rows, std::string_view lineEnd) {
    const std::vector<std::string_view> views(rows.begin(), rows.end());
    std::string text;
    AppendResultsText(text, resultFormula, mode, massText, views, lineEnd);
    return text;
}

}  // namespace engine
