#include "cli/answer.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "cli/answer_rows.h"
#include "cli/batch_input.h"
#include "cli/json_answer.h"
#include "cli/shortest_double.h"
#include "engine/element_table.h"
#include "engine/hill_formula.h"
#include "engine/results_text.h"

namespace cli {
namespace {

void AppendNumber(OutputBuffer& out, double value) {
    char* at = out.Room(ShortestDoubleRoom);
    out.Advance(WriteShortestDouble(at, value));
}

// Callers widen 32-bit values with std::int64_t{...}, because a plain int32_t converts equally
// well to double and to int64_t and the call would be ambiguous.
void AppendNumber(OutputBuffer& out, std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room and its error code needs no check.
    constexpr std::size_t Room = 24;
    char* at = out.Room(Room);
    out.Advance(std::to_chars(at, at + Room, value).ptr);
}

// Two carbons and six hydrogens give "C 2, H 6", in the order of counts; no elements give an empty
// string.
std::string CountsText(const engine::HillCounts& counts) {
    std::string text;
    for (int i = 0; i < counts.size; ++i) {
        if (i > 0) {
            text += ", ";
        }
        text += engine::ElementTable[counts.elements[i].symbolIndex].symbol;
        text += ' ';
        text += std::to_string(counts.elements[i].count);
    }
    return text;
}

// ---- text ----

void AppendText(OutputBuffer& out, const Answer& answer) {
    if (answer.outcome != AnswerOutcome::Done && answer.outcome != AnswerOutcome::Incomplete) {
        return;
    }
    const engine::FormulaReading& reading = *answer.reading;
    // The mass field: the mass number in isotope mode, the mol mass otherwise.
    const std::string massText =
        Isotopes(answer)
            ? engine::FormatMass(answer.mode, answer.exact, reading.molarMass, reading.massNumber)
            : MolMassText(answer);
    const engine::ResultsTextParts parts{reading.resultFormula, answer.mode, massText,
                                         answer.rowTexts, "\n"};
    out.Advance(engine::WriteResultsText(out.Room(engine::ResultsTextSize(parts)), parts));
    if (answer.explain) {
        const engine::HillCounts counts = engine::CollectHillCounts(*answer.formula);
        out.Append("Read as: ");
        out.Append(reading.readText);
        out.Append("\nElement counts: ");
        out.Append(CountsText(counts));
        out.Append("\nHill formula: ");
        out.Append(engine::HillFormula(counts));
        out.Append('\n');
    }
}

// ---- tsv ----

// Backslash escapes keep a field on its line and in its column; empty for a plain character.
std::string_view TsvEscape(char c) {
    switch (c) {
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\\':
            return "\\\\";
        case '\0':
            return "\\0";
        default:
            return {};
    }
}

// A field with its escapes, and a byte that is not UTF-8 as ReplacementCharacter.
void AppendTsvField(OutputBuffer& out, std::string_view text) {
    std::size_t run = 0;  // where the characters not yet appended begin
    for (std::size_t at = 0; at < text.size();) {
        std::string_view replacement = TsvEscape(text[at]);
        std::size_t length = 1;
        if (static_cast<unsigned char>(text[at]) >= 0x80) {
            length = Utf8SequenceLength(text, at);
            if (length == 0) {
                replacement = ReplacementCharacter;
                length = 1;
            }
        }
        if (!replacement.empty()) {
            out.Append(text.substr(run, at - run));
            out.Append(replacement);
            run = at + length;
        }
        at += length;
    }
    out.Append(text.substr(run));
}

// The fields that every row of the answer repeats, from the formula to the mass number.
void AppendTsvCommon(OutputBuffer& out, const Answer& answer) {
    if (answer.plainInput) {
        out.Append(answer.input);
    } else {
        AppendTsvField(out, answer.input);
    }
    out.Append('\t');
    out.Append(OutcomeName(answer.outcome));
    out.Append('\t');
    AppendTsvField(out, answer.message);
    out.Append('\t');
    if (answer.position >= 0) {
        AppendNumber(out, std::int64_t{answer.position});
    }
    out.Append('\t');
    const engine::FormulaReading* reading = answer.reading;
    if (reading == nullptr) {
        out.Append("\t\t\t");
        return;
    }
    if (PlainResultFormula(answer)) {
        out.Append(answer.input);
    } else {
        AppendTsvField(out, reading->resultFormula);
    }
    out.Append('\t');
    AppendNumber(out, reading->molarMass);
    out.Append('\t');
    out.Append(MolMassText(answer));
    out.Append('\t');
    AppendNumber(out, std::int64_t{reading->massNumber});
}

// --explain's fields.
void AppendTsvExplained(OutputBuffer& out, const Answer& answer) {
    // The text starts with its own tab, so it can follow the last column of a row or be left out
    // whole.
    if (answer.reading == nullptr) {
        out.Append("\t\t");
        return;
    }
    out.Append('\t');
    out.Append(answer.reading->readText);
    out.Append('\t');
    out.Append(engine::HillFormula(engine::CollectHillCounts(*answer.formula)));
}

void AppendTsv(OutputBuffer& out, const Answer& answer) {
    // The fields that every row repeats are written once with the first row and copied from
    // there; the buffer of --explain's fields serves the whole batch.
    thread_local OutputBuffer explainedBuffer;
    explainedBuffer.Clear();
    if (answer.explain) {
        AppendTsvExplained(explainedBuffer, answer);
    }
    // explainedBuffer is not touched again in this call, so the view holds until the last row.
    // Without --explain it is empty and adds no columns.
    const std::string_view explained = explainedBuffer.View();
    const std::size_t commonStart = out.Size();
    AppendTsvCommon(out, answer);
    const std::size_t commonSize = out.Size() - commonStart;
    // StructuredRows follows the formula or the isotope tables, which an answer without a reading
    // need not have.
    const std::vector<Row>* rows = answer.reading == nullptr ? nullptr : &StructuredRows(answer);
    if (rows == nullptr || rows->empty()) {
        // Four empty row columns keep read_as and hill_formula under their headings.
        out.Append("\t\t\t\t");
        out.Append(explained);
        out.Append('\n');
        return;
    }
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const Row& row = (*rows)[i];
        if (i > 0) {
            out.Repeat(commonStart, commonSize);
        }
        out.Append('\t');
        // This choice has to match the one AppendTsvHeader makes from its mode, or the values land
        // under the wrong names.
        if (Isotopes(answer)) {
            AppendNumber(out, std::int64_t{row.number});
            out.Append('\t');
            AppendNumber(out, std::int64_t{row.intensity});
        } else {
            out.Append(row.symbol);
            out.Append('\t');
            AppendNumber(out, std::int64_t{row.number});
        }
        out.Append('\t');
        AppendNumber(out, row.percent);
        out.Append('\t');
        out.Append(row.percentText);
        out.Append(explained);
        out.Append('\n');
    }
}

}  // namespace

// Eight columns for the answer, four for the row and two more with --explain; mode and explain
// must be those of the answers that follow.
void AppendTsvHeader(OutputBuffer& out, engine::CalcMode mode, bool explain) {
    out.Append(
        "formula\toutcome\tmessage\tposition\tresult_formula\tmol_mass\tmol_mass_text\tmass_"
        "number");
    out.Append(mode == engine::CalcMode::IsotopeDistribution ? "\tpeak_mass_number\tintensity"
                                                             : "\tsymbol\tcount");
    out.Append("\tpercent\tpercent_text");
    if (explain) {
        out.Append("\tread_as\thill_formula");
    }
    out.Append('\n');
}

void AppendAnswer(OutputBuffer& out, Format format, const Answer& answer) {
    switch (format) {
        case Format::Text:
            AppendText(out, answer);
            break;
        case Format::Tsv:
            AppendTsv(out, answer);
            break;
        case Format::Json:
            AppendJsonAnswer(out, answer);
            break;
    }
}

void AppendRefusal(std::string& out, std::string_view where, const Answer& answer, bool caret) {
    out.append("valdron-calc: ").append(where).append(answer.message).append("\n");
    if (!caret || answer.position < 0) {
        return;
    }
    // Control characters (C0, DEL and C1, whose U+009B a terminal may take for the start of an
    // escape sequence) would move the caret or upset the terminal; each shows as one '?'. A byte
    // that is not UTF-8 shows as ReplacementCharacter, also one column.
    out.append("  ");
    const std::string_view input = answer.input;
    for (std::size_t at = 0; at < input.size();) {
        const CodePoint point = NextCodePoint(input, at);
        if (point.length == 0) {
            out.append(ReplacementCharacter);
        } else if (point.value < 0x20 || (point.value >= 0x7F && point.value < 0xA0)) {
            out += '?';
        } else {
            out.append(input.substr(at, point.length));
        }
        at += std::max<std::size_t>(point.length, 1);
    }
    out += '\n';
    out.append(2 + static_cast<std::size_t>(answer.position), ' ').append("^\n");
}

}  // namespace cli
