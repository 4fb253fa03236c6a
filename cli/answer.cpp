#include "cli/answer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "cli/answer_rows.h"
#include "cli/json_answer.h"
#include "cli/shortest_double.h"
#include "engine/element_table.h"
#include "engine/hill_formula.h"
#include "engine/results_text.h"

namespace cli {
namespace {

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

void AppendNumber(Appender& out, double value) {
    char* at = out.Room(ShortestDoubleRoom);
    out.Advance(WriteShortestDouble(at, value));
}

void AppendNumber(Appender& out, std::int64_t value) {
    constexpr std::size_t Room = 24;
    char* at = out.Room(Room);
    out.Advance(std::to_chars(at, at + Room, value).ptr);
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
            AppendJsonAnswer(out, answer);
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
