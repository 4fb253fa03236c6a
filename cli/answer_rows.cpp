#include "cli/answer_rows.h"

#include <algorithm>
#include <cstring>

#include "engine/element_table.h"
#include "engine/hill_formula.h"
#include "engine/token_table.h"

namespace cli {
namespace {

// Indexed by AnswerOutcome: one name for each, in the enumeration's order.
constexpr std::string_view OutcomeNames[] = {
    "done",       "formula_error", "undefined_symbol", "nuclei_limit", "peak_limit",
    "incomplete", "cancelled",     "nul_in_line",      "too_long",
};
static_assert(std::size(OutcomeNames) == static_cast<std::size_t>(AnswerOutcome::TooLong) + 1);

// What a batch looks up for the element rows of every formula, from the engine once: each
// element's Hill key, with carbon and without, and its symbol with its length.
struct ElementRowTable {
    std::int32_t hillKey[2][engine::FirstGroupRow];
    std::string_view symbol[engine::FirstGroupRow];
    ElementRowTable() {
        for (std::int32_t row = 0; row < engine::FirstGroupRow; ++row) {
            hillKey[0][row] = engine::HillKey(row, false);
            hillKey[1][row] = engine::HillKey(row, true);
            symbol[row] = engine::ElementTable[row].symbol;
        }
    }
};

// The element rows in Hill order: each element of the TokenTable has exactly one row, and the
// group rows, if any were left, have none.
void ElementRows(const Answer& answer, std::vector<Row>& rows) {
    static const ElementRowTable elements;
    const engine::FormulaToken* tokens = answer.formula->TokenTable;
    bool carbon = false;
    for (const engine::ResultRow& listed : answer.rows) {
        const engine::FormulaToken& token = tokens[listed.index];
        if (token.symbolIndex >= engine::FirstGroupRow) {
            continue;
        }
        carbon = carbon || token.symbolIndex == engine::CarbonRow;
        rows.push_back({.symbolIndex = token.symbolIndex,
                        .symbol = elements.symbol[token.symbolIndex],
                        .number = token.count,
                        .percent = listed.percent,
                        .percentText = listed.PercentText()});
    }
    // Whether carbon is there is known only now.
    const std::int32_t* const keys = elements.hillKey[carbon ? 1 : 0];
    for (Row& row : rows) {
        row.hillKey = keys[row.symbolIndex];
    }
    // An insertion sort: a formula has few elements, each once.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        for (std::size_t j = i; j > 0 && rows[j].hillKey < rows[j - 1].hillKey; --j) {
            std::swap(rows[j - 1], rows[j]);
        }
    }
}

// The listed peaks in ascending mass.
void PeakRows(const Answer& answer, std::vector<Row>& rows) {
    const engine::IsotopeResult result = engine::ResultOf(*answer.tables);
    for (const engine::ResultRow& listed : answer.rows) {
        rows.push_back({.number = result.masses[listed.index],
                        .intensity = result.intensities[listed.index],
                        .percent = result.percents[listed.index],
                        .percentText = listed.PercentText()});
    }
    std::sort(rows.begin(), rows.end(),
              [](const Row& a, const Row& b) { return a.number < b.number; });
}

}  // namespace

const std::vector<Row>& StructuredRows(const Answer& answer) {
    thread_local std::vector<Row> rows;
    rows.clear();
    if (Isotopes(answer)) {
        PeakRows(answer, rows);
    } else {
        ElementRows(answer, rows);
    }
    return rows;
}

std::string_view OutcomeName(AnswerOutcome outcome) {
    return OutcomeNames[static_cast<int>(outcome)];
}

bool PlainResultFormula(const Answer& answer) {
    const char* result = answer.reading->resultFormula;
    const std::string_view input = answer.input;
    return answer.plainInput && result[input.size()] == '\0' &&
           std::memcmp(result, input.data(), input.size()) == 0;
}

std::string MolMassText(const Answer& answer) {
    const engine::FormulaReading& reading = *answer.reading;
    return engine::FormatMass(engine::CalcMode::MassPercent, answer.exact, reading.molarMass,
                              reading.massNumber);
}

}  // namespace cli
