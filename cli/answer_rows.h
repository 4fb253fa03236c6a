// What the structured formats, tab separated values and JSON, take from an answer beside its
// texts: the rows with their full-precision numbers, in the order those formats give them, and
// the names and mass text they share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/answer.h"

namespace cli {

// One result row with the full-precision numbers beside the texts the list shows.
struct Row {
    std::int32_t symbolIndex = 0;  // mass percent
    std::int32_t hillKey = 0;      // mass percent: its place in Hill order
    std::string_view symbol = {};  // mass percent
    std::int32_t number = 0;       // the element's count, or the peak's mass number
    std::int32_t intensity = 0;
    double percent = 0;
    std::string_view percentText = {};
};

// The rows of the answer being written: elements in Hill order, peaks in ascending mass. One
// vector serves the whole batch.
const std::vector<Row>& StructuredRows(const Answer& answer);

inline bool Isotopes(const Answer& answer) {
    return answer.mode == engine::CalcMode::IsotopeDistribution;
}

std::string_view OutcomeName(AnswerOutcome outcome);

// Whether the result formula is the plain input itself, as it is unless a user-defined symbol
// was put in, and can be written as it is.
bool PlainResultFormula(const Answer& answer);

// The mol mass as the window shows it in mass percent mode, with two decimals or with --exact
// six; tab separated values and JSON give it in both modes.
std::string MolMassText(const Answer& answer);

}  // namespace cli
