#include "cli/answer.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "cli/batch_input.h"
#include "engine/element_table.h"
#include "engine/hill_formula.h"
#include "engine/mass_calculation.h"
#include "engine/results_text.h"
#include "engine/row_order.h"
#include "engine/token_table.h"

namespace cli {
namespace {

constexpr std::string_view OutcomeNames[] = {
    "done",       "formula_error", "undefined_symbol", "nuclei_limit",
    "peak_limit", "cancelled",     "nul_in_line",      "too_long",
};

std::string_view OutcomeName(AnswerOutcome outcome) {
    return OutcomeNames[static_cast<int>(outcome)];
}

bool Isotopes(const Answer& answer) {
    return answer.mode == engine::CalcMode::IsotopeDistribution;
}

// One result row with the full-precision numbers beside the texts the list shows.
struct Row {
    std::string_view symbol = {};  // mass percent
    std::int32_t number = 0;       // the element's count, or the peak's mass number
    std::int32_t intensity = 0;
    double percent = 0;
    std::string_view percentText = {};
};

// "H|(2)| 11.19%" or "18|100|99.76%"; the shown percent without the list's padding.
std::string_view Field(std::string_view row, int index) {
    for (int i = 0; i < index; ++i) {
        row.remove_prefix(std::min(row.size(), row.find('|') + 1));
    }
    row = row.substr(0, row.find('|'));
    row.remove_prefix(std::min(row.size(), row.find_first_not_of(' ')));
    return row;
}

std::string_view LastField(std::string_view row) {
    row.remove_prefix(row.rfind('|') + 1);
    row.remove_prefix(std::min(row.size(), row.find_first_not_of(' ')));
    return row;
}

std::int32_t Integer(std::string_view text) {
    std::int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool RowOf(std::string_view row, std::string_view symbol) {
    return row.size() > symbol.size() && row.starts_with(symbol) && row[symbol.size()] == '|';
}

// The element rows in Hill order: each element of the TokenTable has exactly one row.
void ElementRows(const Answer& answer, std::vector<Row>& rows) {
    const engine::HillCounts counts = engine::CollectHillCounts(*answer.formula);
    for (int i = 0; i < counts.size; ++i) {
        const engine::ElementTotal& element = counts.elements[i];
        const std::string_view symbol = engine::ElementTable[element.symbolIndex].symbol;
        const auto row = std::find_if(answer.rows.begin(), answer.rows.end(),
                                      [&](const std::string& r) { return RowOf(r, symbol); });
        int entry = 0;
        while (answer.formula->TokenTable[entry].symbolIndex != element.symbolIndex ||
               answer.formula->TokenTable[entry].count <= 0) {
            ++entry;
        }
        rows.push_back({.symbol = symbol,
                        .number = element.count,
                        .percent = engine::ComputeMassPercent(
                            *answer.formula, entry, element.symbolIndex, answer.reading->molarMass),
                        .percentText = row == answer.rows.end() ? "" : LastField(*row)});
    }
}

// The listed peaks in ascending mass.
void PeakRows(const Answer& answer, std::vector<Row>& rows) {
    const engine::IsotopeResult result = engine::ResultOf(*answer.tables);
    for (const std::string& text : answer.rows) {
        const std::int32_t mass = Integer(Field(text, 0));
        Row row{
            .number = mass, .intensity = Integer(Field(text, 1)), .percentText = Field(text, 2)};
        for (int peak = 0; peak < engine::MaxPeaks && result.masses[peak] != -1; ++peak) {
            if (result.masses[peak] == mass) {
                row.percent = result.percents[peak];
                row.intensity = result.intensities[peak];
                break;
            }
        }
        rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end(),
              [](const Row& a, const Row& b) { return a.number < b.number; });
}

// The rows of the answer being written; one vector serves the whole batch.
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

void AppendNumber(std::string& out, double value) {
    char digits[32];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void AppendNumber(std::string& out, std::int64_t value) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string MolMassText(const Answer& answer) {
    const engine::FormulaReading& reading = *answer.reading;
    return engine::FormatMass(engine::CalcMode::MassPercent, answer.exact, reading.molarMass,
                              reading.massNumber);
}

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

void AppendText(std::string& out, const Answer& answer) {
    if (answer.outcome != AnswerOutcome::Done) {
        return;
    }
    const engine::FormulaReading& reading = *answer.reading;
    engine::AppendResultsText(
        out, reading.resultFormula, answer.mode,
        engine::FormatMass(answer.mode, answer.exact, reading.molarMass, reading.massNumber),
        answer.rows, "\n");
    if (answer.explain) {
        const engine::HillCounts counts = engine::CollectHillCounts(*answer.formula);
        out.append("Read as: ").append(reading.readText).append("\n");
        out.append("Element counts: ").append(CountsText(counts)).append("\n");
        out.append("Hill formula: ").append(engine::HillFormula(counts)).append("\n");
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
        default:
            return {};
    }
}

void AppendTsvField(std::string& out, std::string_view text) {
    std::size_t run = 0;  // where the plain characters not yet appended begin
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::string_view escape = TsvEscape(text[at]);
        if (!escape.empty()) {
            out.append(text.substr(run, at - run)).append(escape);
            run = at + 1;
        }
    }
    out.append(text.substr(run));
}

void AppendTsv(std::string& out, const Answer& answer) {
    // The fields every row of the answer repeats; the buffers serve the whole batch.
    thread_local std::string common;
    thread_local std::string explained;
    common.clear();
    explained.clear();
    AppendTsvField(common, answer.input);
    common.append("\t").append(OutcomeName(answer.outcome)).append("\t");
    AppendTsvField(common, answer.message);
    common += '\t';
    if (answer.position >= 0) {
        AppendNumber(common, std::int64_t{answer.position});
    }
    common += '\t';
    const engine::FormulaReading* reading = answer.reading;
    const std::vector<Row>* rows = nullptr;
    if (reading != nullptr) {
        AppendTsvField(common, reading->resultFormula);
        common += '\t';
        AppendNumber(common, reading->molarMass);
        common.append("\t").append(MolMassText(answer)).append("\t");
        AppendNumber(common, std::int64_t{reading->massNumber});
        rows = &StructuredRows(answer);
        if (answer.explain) {
            explained.append("\t").append(reading->readText).append("\t");
            explained += engine::HillFormula(engine::CollectHillCounts(*answer.formula));
        }
    } else {
        common += "\t\t\t";
        explained = answer.explain ? "\t\t" : "";
    }
    if (rows == nullptr || rows->empty()) {
        out.append(common).append("\t\t\t\t").append(explained).append("\n");
        return;
    }
    for (const Row& row : *rows) {
        out.append(common).append("\t");
        if (Isotopes(answer)) {
            AppendNumber(out, std::int64_t{row.number});
            out += '\t';
            AppendNumber(out, std::int64_t{row.intensity});
        } else {
            out.append(row.symbol).append("\t");
            AppendNumber(out, std::int64_t{row.number});
        }
        out += '\t';
        AppendNumber(out, row.percent);
        out.append("\t").append(row.percentText).append(explained).append("\n");
    }
}

// ---- json ----

bool NeedsJsonEscape(unsigned char byte) {
    return byte < 0x20 || byte == '"' || byte == '\\' || byte >= 0x80;
}

void AppendJsonString(std::string& out, std::string_view utf8) {
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t at = 0; at < utf8.size();) {
        // Plain characters go in runs; formulas are mostly nothing else.
        std::size_t end = at;
        while (end < utf8.size() && !NeedsJsonEscape(static_cast<unsigned char>(utf8[end]))) {
            ++end;
        }
        out.append(utf8.substr(at, end - at));
        at = end;
        if (at == utf8.size()) {
            break;
        }
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte >= 0x80) {
            const std::size_t length = Utf8SequenceLength(utf8, at);
            // A malformed byte cannot stand in a JSON text; it becomes U+FFFD.
            out.append(length == 0 ? std::string_view("\\ufffd") : utf8.substr(at, length));
            at += std::max<std::size_t>(length, 1);
            continue;
        }
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else {
            out.append("\\u00").append(1, Hex[byte >> 4]).append(1, Hex[byte & 0xF]);
        }
        ++at;
    }
    out += '"';
}

// Symbols, numbers and percents that the program wrote itself: ASCII with nothing to escape.
void AppendJsonPlain(std::string& out, std::string_view text) {
    out += '"';
    out += text;
    out += '"';
}

void AppendJsonLatin1(std::string& out, std::string_view latin1) {
    if (std::all_of(latin1.begin(), latin1.end(), [](char c) { return c >= 0; })) {
        AppendJsonString(out, latin1);  // ASCII is UTF-8 already
        return;
    }
    std::string utf8;
    AppendUtf8(utf8, latin1);
    AppendJsonString(out, utf8);
}

void AppendJsonRows(std::string& out, const Answer& answer) {
    out += ",\"rows\":[";
    bool first = true;
    for (const Row& row : StructuredRows(answer)) {
        out += first ? "{" : ",{";
        first = false;
        if (Isotopes(answer)) {
            out += "\"mass_number\":";
            AppendNumber(out, std::int64_t{row.number});
            out += ",\"intensity\":";
            AppendNumber(out, std::int64_t{row.intensity});
        } else {
            out += "\"symbol\":";
            AppendJsonPlain(out, row.symbol);
            out += ",\"count\":";
            AppendNumber(out, std::int64_t{row.number});
        }
        out += ",\"percent\":";
        AppendNumber(out, row.percent);
        out += ",\"percent_text\":";
        AppendJsonPlain(out, row.percentText);
        out += '}';
    }
    out += ']';
}

void AppendJsonExplain(std::string& out, const engine::FormulaReading& reading,
                       const engine::FormulaTables& formula) {
    const engine::HillCounts counts = engine::CollectHillCounts(formula);
    out += ",\"read_as\":";
    AppendJsonLatin1(out, reading.readText);
    out += ",\"hill_formula\":";
    AppendJsonPlain(out, engine::HillFormula(counts));
    out += ",\"counts\":[";
    for (int i = 0; i < counts.size; ++i) {
        out += i == 0 ? "{\"symbol\":" : ",{\"symbol\":";
        AppendJsonPlain(out, engine::ElementTable[counts.elements[i].symbolIndex].symbol);
        out += ",\"count\":";
        AppendNumber(out, std::int64_t{counts.elements[i].count});
        out += '}';
    }
    out += ']';
}

void AppendJson(std::string& out, const Answer& answer) {
    out.reserve(out.size() + 1024);
    out += "{\"input\":";
    AppendJsonString(out, answer.input);
    out.append(",\"outcome\":\"").append(OutcomeName(answer.outcome)).append("\",\"message\":");
    AppendJsonString(out, answer.message);
    if (answer.position >= 0) {
        out += ",\"position\":";
        AppendNumber(out, std::int64_t{answer.position});
    }
    if (const engine::FormulaReading* reading = answer.reading) {
        out += ",\"result_formula\":";
        AppendJsonLatin1(out, reading->resultFormula);
        out += ",\"mol_mass\":";
        AppendNumber(out, reading->molarMass);
        out += ",\"mol_mass_text\":";
        AppendJsonPlain(out, MolMassText(answer));
        out += ",\"mass_number\":";
        AppendNumber(out, std::int64_t{reading->massNumber});
        AppendJsonRows(out, answer);
        if (answer.explain) {
            AppendJsonExplain(out, *reading, *answer.formula);
        }
    }
    out += "}\n";
}

}  // namespace

void AppendTsvHeader(std::string& out, engine::CalcMode mode, bool explain) {
    out +=
        "formula\toutcome\tmessage\tposition\tresult_formula\tmol_mass\tmol_mass_text\tmass_number";
    out += mode == engine::CalcMode::IsotopeDistribution ? "\tpeak_mass_number\tintensity"
                                                         : "\tsymbol\tcount";
    out += "\tpercent\tpercent_text";
    if (explain) {
        out += "\tread_as\thill_formula";
    }
    out += '\n';
}

void AppendAnswer(std::string& out, Format format, const Answer& answer) {
    switch (format) {
        case Format::Text:
            AppendText(out, answer);
            break;
        case Format::Tsv:
            AppendTsv(out, answer);
            break;
        case Format::Json:
            AppendJson(out, answer);
            break;
    }
}

void AppendRefusal(std::string& out, std::string_view where, const Answer& answer, bool caret) {
    out.append("valdron-calc: ").append(where).append(answer.message).append("\n");
    if (!caret || answer.position < 0) {
        return;
    }
    // Control characters would move the caret or upset the terminal; each shows as one '?'.
    out.append("  ");
    for (const char c : answer.input) {
        out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    }
    out += '\n';
    out.append(2 + static_cast<std::size_t>(answer.position), ' ').append("^\n");
}

}  // namespace cli
