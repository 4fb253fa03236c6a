// One formula's answer in the calculator's three output formats: the clipboard's text, tab
// separated values with a header line, and JSON Lines. Each writer appends to a buffer, so the
// program decides when bytes leave.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cli/output_buffer.h"
#include "engine/calculation_pipeline.h"

namespace cli {

enum class Format { Text, Tsv, Json };

// How an answer ended; tab separated values and JSON print it by OutcomeName (answer_rows.h),
// whose table follows this order.
enum class AnswerOutcome {
    Done,
    FormulaError,
    UndefinedSymbol,
    NucleiLimit,
    PeakLimit,
    Incomplete,  // answered with the rows found, and a message that says so
    Cancelled,   // never given: the calculator asks no calculation to stop
    NulInLine,
    TooLong,
};

struct Answer {
    std::string_view input;   // as given, UTF-8
    bool plainInput = false;  // printable ASCII but '"' and '\\': no format escapes a byte of it
    AnswerOutcome outcome = AnswerOutcome::Done;
    std::string message;         // empty when done
    std::int32_t position = -1;  // characters into input where reading failed
    engine::CalcMode mode = engine::CalcMode::MassPercent;
    bool exact = false;
    bool explain = false;
    // Set when the formula was read; rows are the result list's. In text format they come in
    // the order the list shows them, and rowTexts holds their texts; the other formats order
    // the rows themselves, and rowTexts is empty.
    const engine::FormulaReading* reading = nullptr;
    std::span<const engine::ResultRow> rows;
    std::span<const std::string_view> rowTexts;
    const engine::FormulaTables* formula = nullptr;  // the read formula, set with reading
    // Set with reading; its peaks are written in isotope mode only, as the tables are left
    // uninitialised for mass percents.
    const engine::IsotopeTables* tables = nullptr;
};

// Column names, one header line; they depend on the mode and on --explain.
void AppendTsvHeader(OutputBuffer& out, engine::CalcMode mode, bool explain);

// Standard output's share of the answer: nothing in text format for a refused formula.
void AppendAnswer(OutputBuffer& out, Format format, const Answer& answer);

// Standard error's lines for an answer that is not done, in every format: the message, prefixed
// by `where`, and with `caret` (the text format) where reading failed, the input with a caret
// under the failing character.
void AppendRefusal(std::string& out, std::string_view where, const Answer& answer, bool caret);

}  // namespace cli
