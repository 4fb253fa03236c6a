#include "cli/answer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "cli/batch_input.h"
#include "cli/shortest_double.h"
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

// Appends to the buffer through a pointer: an answer is many small pieces, and a call for each
// would cost more than the piece. What was written is handed back when the answer is complete.
class Appender {
  public:
    explicit Appender(OutputBuffer& out) : m_out(out), m_at(out.Room(0)), m_end(out.Limit()) {}
    Appender(const Appender&) = delete;
    Appender& operator=(const Appender&) = delete;
    ~Appender() { m_out.Advance(m_at); }

    Appender& operator+=(std::string_view text) {
        std::memcpy(Room(text.size()), text.data(), text.size());
        m_at += text.size();
        return *this;
    }
    Appender& operator+=(char c) {
        *Room(1) = c;
        ++m_at;
        return *this;
    }
    // At least `size` bytes to write at; Advance says how far they were written.
    char* Room(std::size_t size) {
        if (size > static_cast<std::size_t>(m_end - m_at)) {
            Grow(size);
        }
        return m_at;
    }
    void Advance(char* end) { m_at = end; }

    std::size_t Size() const { return static_cast<std::size_t>(m_at - m_out.View().data()); }
    // Appends again the `size` bytes appended from `start` on.
    void Repeat(std::size_t start, std::size_t size) {
        char* at = Room(size);  // first: it may move the bytes
        std::memcpy(at, m_out.View().data() + start, size);
        m_at = at + size;
    }

  private:
    static constexpr std::size_t Block = 512;

    // Rare, and kept out of line so that the appends stay small enough to inline.
    [[gnu::noinline]] void Grow(std::size_t size) {
        m_out.Advance(m_at);
        m_at = m_out.Room(std::max(size, Block));
        m_end = m_out.Limit();
    }

    OutputBuffer& m_out;
    char* m_at;
    char* m_end;
};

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

// "H|(2)| 11.19%" or "18|100|99.76%"; the shown percent without the list's padding.
std::string_view Field(std::string_view row, int index) {
    for (int i = 0; i < index; ++i) {
        row.remove_prefix(std::min(row.size(), row.find('|') + 1));
    }
    row = row.substr(0, row.find('|'));
    row.remove_prefix(std::min(row.size(), row.find_first_not_of(' ')));
    return row;
}

// The percent at the end of a row, without its padding; a plain loop, for rows are short.
std::string_view LastField(std::string_view row) {
    std::size_t start = row.size();
    while (start > 0 && row[start - 1] != '|') {
        --start;
    }
    while (start < row.size() && row[start] == ' ') {
        ++start;
    }
    return row.substr(start);
}

// The element rows in Hill order: each element of the TokenTable has exactly one row, and the
// group rows, if any were left, have none.
void ElementRows(const Answer& answer, std::vector<Row>& rows) {
    const engine::FormulaToken* tokens = answer.formula->TokenTable;
    bool carbon = false;
    for (const engine::ResultRow& listed : answer.rows) {
        const engine::FormulaToken& token = tokens[listed.index];
        if (token.symbolIndex >= engine::FirstGroupRow) {
            continue;
        }
        carbon = carbon || token.symbolIndex == engine::CarbonRow;
        rows.push_back({.symbolIndex = token.symbolIndex,
                        .symbol = engine::ElementTable[token.symbolIndex].symbol,
                        .number = token.count,
                        .percent = listed.percent,
                        .percentText = LastField(listed.text)});
    }
    // Whether carbon is there is known only now.
    for (Row& row : rows) {
        row.hillKey = engine::HillKey(row.symbolIndex, carbon);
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
                        .percentText = Field(listed.text, 2)});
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

void AppendNumber(Appender& out, double value) {
    char* at = out.Room(ShortestDoubleRoom);
    out.Advance(WriteShortestDouble(at, value));
}

void AppendNumber(Appender& out, std::int64_t value) {
    constexpr std::size_t Room = 24;
    char* at = out.Room(Room);
    out.Advance(std::to_chars(at, at + Room, value).ptr);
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

void AppendText(OutputBuffer& out, const Answer& answer) {
    if (answer.outcome != AnswerOutcome::Done) {
        return;
    }
    const engine::FormulaReading& reading = *answer.reading;
    const std::string massText =
        engine::FormatMass(answer.mode, answer.exact, reading.molarMass, reading.massNumber);
    const engine::ResultsTextParts parts{reading.resultFormula, answer.mode, massText,
                                         answer.rowTexts, "\n"};
    out.Advance(engine::WriteResultsText(out.Room(engine::ResultsTextSize(parts)), parts));
    if (answer.explain) {
        const engine::HillCounts counts = engine::CollectHillCounts(*answer.formula);
        Appender text(out);
        text += "Read as: ";
        text += reading.readText;
        text += "\nElement counts: ";
        text += CountsText(counts);
        text += "\nHill formula: ";
        text += engine::HillFormula(counts);
        text += '\n';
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

void AppendTsvField(Appender& out, std::string_view text) {
    std::size_t run = 0;  // where the plain characters not yet appended begin
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::string_view escape = TsvEscape(text[at]);
        if (!escape.empty()) {
            out += text.substr(run, at - run);
            out += escape;
            run = at + 1;
        }
    }
    out += text.substr(run);
}

// The fields that every row of the answer repeats, from the formula to the mass number.
void AppendTsvCommon(Appender& out, const Answer& answer) {
    AppendTsvField(out, answer.input);
    out += '\t';
    out += OutcomeName(answer.outcome);
    out += '\t';
    AppendTsvField(out, answer.message);
    out += '\t';
    if (answer.position >= 0) {
        AppendNumber(out, std::int64_t{answer.position});
    }
    out += '\t';
    const engine::FormulaReading* reading = answer.reading;
    if (reading == nullptr) {
        out += "\t\t\t";
        return;
    }
    AppendTsvField(out, reading->resultFormula);
    out += '\t';
    AppendNumber(out, reading->molarMass);
    out += '\t';
    out += MolMassText(answer);
    out += '\t';
    AppendNumber(out, std::int64_t{reading->massNumber});
}

// --explain's fields.
void AppendTsvExplained(Appender& out, const Answer& answer) {
    if (answer.reading == nullptr) {
        out += "\t\t";
        return;
    }
    out += '\t';
    out += answer.reading->readText;
    out += '\t';
    out += engine::HillFormula(engine::CollectHillCounts(*answer.formula));
}

void AppendTsv(OutputBuffer& out, const Answer& answer) {
    // The fields that every row repeats are written once with the first row and copied from
    // there; the buffer of --explain's fields serves the whole batch.
    thread_local OutputBuffer explainedBuffer;
    explainedBuffer.Clear();
    if (answer.explain) {
        Appender explainedOut(explainedBuffer);
        AppendTsvExplained(explainedOut, answer);
    }
    const std::string_view explained = explainedBuffer.View();
    Appender text(out);
    const std::size_t commonStart = text.Size();
    AppendTsvCommon(text, answer);
    const std::size_t commonSize = text.Size() - commonStart;
    const std::vector<Row>* rows = answer.reading == nullptr ? nullptr : &StructuredRows(answer);
    if (rows == nullptr || rows->empty()) {
        text += "\t\t\t\t";
        text += explained;
        text += '\n';
        return;
    }
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const Row& row = (*rows)[i];
        if (i > 0) {
            text.Repeat(commonStart, commonSize);
        }
        text += '\t';
        if (Isotopes(answer)) {
            AppendNumber(text, std::int64_t{row.number});
            text += '\t';
            AppendNumber(text, std::int64_t{row.intensity});
        } else {
            text += row.symbol;
            text += '\t';
            AppendNumber(text, std::int64_t{row.number});
        }
        text += '\t';
        AppendNumber(text, row.percent);
        text += '\t';
        text += row.percentText;
        text += explained;
        text += '\n';
    }
}

// ---- json ----

// Which bytes a JSON string cannot hold as they are: control characters, the quote and the
// backslash, and the bytes of UTF-8 sequences, which are checked. A table, for the inputs of
// a batch are scanned byte by byte.
struct JsonEscapeTable {
    bool needed[256] = {};
    constexpr JsonEscapeTable() {
        for (int byte = 0; byte < 256; ++byte) {
            needed[byte] = byte < 0x20 || byte == '"' || byte == '\\' || byte >= 0x80;
        }
    }
};
constexpr JsonEscapeTable JsonEscapes{};

bool NeedsJsonEscape(unsigned char byte) {
    return JsonEscapes.needed[byte];
}

// The text of a JSON string, without its quotes: in an answer they go with the names and
// punctuation beside them, so that an answer is fewer pieces.
void AppendJsonText(Appender& out, std::string_view utf8) {
    static constexpr char Hex[] = "0123456789abcdef";
    for (std::size_t at = 0; at < utf8.size();) {
        // Plain characters go in runs; formulas are mostly nothing else.
        std::size_t end = at;
        while (end < utf8.size() && !NeedsJsonEscape(static_cast<unsigned char>(utf8[end]))) {
            ++end;
        }
        out += utf8.substr(at, end - at);
        at = end;
        if (at == utf8.size()) {
            break;
        }
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte >= 0x80) {
            const std::size_t length = Utf8SequenceLength(utf8, at);
            // A malformed byte cannot stand in a JSON text; it becomes U+FFFD.
            out += length == 0 ? std::string_view("\\ufffd") : utf8.substr(at, length);
            at += std::max<std::size_t>(length, 1);
            continue;
        }
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else {
            out += "\\u00";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        }
        ++at;
    }
}

// The same for 8-bit text of the engine's Latin-1 set.
void AppendJsonLatin1Text(Appender& out, std::string_view latin1) {
    if (std::all_of(latin1.begin(), latin1.end(), [](char c) { return c >= 0; })) {
        AppendJsonText(out, latin1);  // ASCII is UTF-8 already
        return;
    }
    std::string utf8;
    AppendUtf8(utf8, latin1);
    AppendJsonText(out, utf8);
}

// Symbols, numbers and percents that the program wrote itself are ASCII with nothing to
// escape, and go in as they are.
void AppendJsonRows(Appender& out, const Answer& answer) {
    out += ",\"rows\":[";
    bool first = true;
    for (const Row& row : StructuredRows(answer)) {
        if (Isotopes(answer)) {
            out += first ? "{\"mass_number\":" : ",{\"mass_number\":";
            AppendNumber(out, std::int64_t{row.number});
            out += ",\"intensity\":";
            AppendNumber(out, std::int64_t{row.intensity});
        } else {
            out += first ? "{\"symbol\":\"" : ",{\"symbol\":\"";
            out += row.symbol;
            out += "\",\"count\":";
            AppendNumber(out, std::int64_t{row.number});
        }
        first = false;
        out += ",\"percent\":";
        AppendNumber(out, row.percent);
        out += ",\"percent_text\":\"";
        out += row.percentText;
        out += "\"}";
    }
    out += ']';
}

void AppendJsonExplain(Appender& out, const engine::FormulaReading& reading,
                       const engine::FormulaTables& formula) {
    const engine::HillCounts counts = engine::CollectHillCounts(formula);
    out += ",\"read_as\":\"";
    AppendJsonLatin1Text(out, reading.readText);
    out += "\",\"hill_formula\":\"";
    out += engine::HillFormula(counts);
    out += "\",\"counts\":[";
    for (int i = 0; i < counts.size; ++i) {
        out += i == 0 ? "{\"symbol\":\"" : ",{\"symbol\":\"";
        out += engine::ElementTable[counts.elements[i].symbolIndex].symbol;
        out += "\",\"count\":";
        AppendNumber(out, std::int64_t{counts.elements[i].count});
        out += '}';
    }
    out += ']';
}

void AppendJson(OutputBuffer& text, const Answer& answer) {
    Appender out(text);
    out += "{\"input\":\"";
    AppendJsonText(out, answer.input);
    out += "\",\"outcome\":\"";
    out += OutcomeName(answer.outcome);
    out += "\",\"message\":\"";
    AppendJsonText(out, answer.message);
    out += '"';
    if (answer.position >= 0) {
        out += ",\"position\":";
        AppendNumber(out, std::int64_t{answer.position});
    }
    if (const engine::FormulaReading* reading = answer.reading) {
        out += ",\"result_formula\":\"";
        AppendJsonLatin1Text(out, reading->resultFormula);
        out += "\",\"mol_mass\":";
        AppendNumber(out, reading->molarMass);
        out += ",\"mol_mass_text\":\"";
        out += MolMassText(answer);
        out += "\",\"mass_number\":";
        AppendNumber(out, std::int64_t{reading->massNumber});
        AppendJsonRows(out, answer);
        if (answer.explain) {
            AppendJsonExplain(out, *reading, *answer.formula);
        }
    }
    out += "}\n";
}

}  // namespace

void AppendTsvHeader(OutputBuffer& buffer, engine::CalcMode mode, bool explain) {
    Appender out(buffer);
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

void AppendAnswer(OutputBuffer& out, Format format, const Answer& answer) {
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
