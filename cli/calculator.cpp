#include "cli/calculator.h"

#include <utility>

#include "diagram/diagram_files.h"
#include "engine/row_order.h"

namespace cli {
namespace {

// Half the width and half the height of "X" in diagram units, as a common screen measures them;
// the window measures its own on its dialog. They place only the labels.
constexpr diagram::LabelMetrics FileLabelMetrics{.halfWidth = 4, .halfHeight = 8};

// The isotope tables are large, and mass percents never touch them: left uninitialised, their
// pages are never written either.
std::unique_ptr<engine::IsotopeTables> IsotopeTablesFor(const Options& options) {
    return options.isotopes ? std::make_unique<engine::IsotopeTables>()
                            : std::make_unique_for_overwrite<engine::IsotopeTables>();
}

// Most formulas need no decoding, and no escapes in any format: printable ASCII but for the
// quote and the backslash, within the field's length.
struct PlainCharacters {
    bool plain[256] = {};
    constexpr PlainCharacters() {
        for (int c = 0x20; c <= 0x7E; ++c) {
            plain[c] = c != '"' && c != '\\';
        }
    }
};
bool Plain(std::string_view input) {
    static constexpr PlainCharacters Characters{};
    if (input.size() > MaxFormulaCharacters) {
        return false;
    }
    // No early way out: the end of the input is the only branch that can be mispredicted.
    bool plain = true;
    for (const char c : input) {
        plain &= Characters.plain[static_cast<unsigned char>(c)];
    }
    return plain;
}

std::string TooLongMessage() {
    return "the formula is longer than " + std::to_string(MaxFormulaCharacters) + " characters";
}

// The result list keeps its rows in this order whatever order they were added in. An insertion
// sort is stable and needs no buffer for the few rows of a formula.
void SortAsTheListShows(std::vector<engine::ResultRow>& rows) {
    for (std::size_t i = 1; i < rows.size(); ++i) {
        for (std::size_t j = i;
             j > 0 && engine::CompareRowText(rows[j - 1].text.data(), rows[j].text.data()) > 0;
             --j) {
            std::swap(rows[j - 1], rows[j]);
        }
    }
}

AnswerOutcome ListFailure(engine::ListOutcome outcome) {
    switch (outcome) {
        case engine::ListOutcome::NucleiLimit:
            return AnswerOutcome::NucleiLimit;
        case engine::ListOutcome::PeakLimit:
            return AnswerOutcome::PeakLimit;
        default:
            return AnswerOutcome::Cancelled;
    }
}

}  // namespace

engine::CalcMode ModeOf(const Options& options) {
    return options.isotopes ? engine::CalcMode::IsotopeDistribution : engine::CalcMode::MassPercent;
}

Calculator::Calculator(const Options& options, StandardOutput& output)
    : m_options(options),
      m_output(output),
      m_profile(ProfilePath(options)),
      m_store(m_profile),
      m_formula(std::make_unique<engine::FormulaTables>()),
      m_tables(IsotopeTablesFor(options)) {}

void Calculator::Answer(std::string_view input, std::string_view source, std::int64_t line,
                        LineProblem problem) {
    const Where where{source, line};
    cli::Answer answer = Begin(input);
    m_lastListed = false;
    if (problem == LineProblem::Nul) {
        Report(answer, where, AnswerOutcome::NulInLine, "the line holds a NUL byte",
               static_cast<std::int32_t>(CharacterColumn(input, input.find('\0'))));
        return;
    }
    if (problem == LineProblem::TooLong) {
        Report(answer, where, AnswerOutcome::TooLong, TooLongMessage(), -1);
        return;
    }
    if (Plain(input)) {
        answer.plainInput = true;
        Calculate(answer, where, input);
        return;
    }
    const DecodedFormula decoded = DecodeFormula(input);
    if (decoded.tooLong) {
        Report(answer, where, AnswerOutcome::TooLong, TooLongMessage(), -1);
        return;
    }
    if (decoded.badCharacter >= 0) {
        Report(answer, where, AnswerOutcome::FormulaError,
               std::string(engine::kFormulaErrorMessage), decoded.badCharacter);
        return;
    }
    Calculate(answer, where, decoded.text);
}

bool Calculator::WriteDiagram() {
    const engine::IsotopeResult result = engine::ResultOf(*m_tables);
    const diagram::DiagramInput input{
        .peaks = {.masses = {result.masses, engine::MaxPeaks},
                  .intensities = {result.intensities, engine::MaxPeaks}},
        .grid = m_options.grid,
        .formula = m_lastResultFormula,
        .metrics = FileLabelMetrics,
    };
    const diagram::DiagramFilesOutcome outcome = diagram::WriteDiagramFiles(input, m_options.files);
    if (!outcome.drawn) {
        m_output.Error("No isotope peak to draw: no file was written.");
        return false;
    }
    for (const std::string& error : outcome.errors) {
        m_output.Error(error);
    }
    return outcome.errors.empty();
}

cli::Answer Calculator::Begin(std::string_view input) const {
    cli::Answer answer;
    answer.input = input;
    answer.mode = ModeOf(m_options);
    answer.exact = m_options.exact;
    answer.explain = m_options.explain;
    return answer;
}

void Calculator::Calculate(cli::Answer& answer, const Where& where, std::string_view formula) {
    const engine::FormulaReading reading = engine::ReadFormula(
        *m_formula, formula, [&](std::string_view name) { return m_store.FindUserSymbol(name); });
    if (reading.outcome != engine::ReadOutcome::Read) {
        const bool undefined = reading.outcome == engine::ReadOutcome::UndefinedSymbol;
        Report(answer, where,
               undefined ? AnswerOutcome::UndefinedSymbol : AnswerOutcome::FormulaError,
               engine::FailureMessage(reading), reading.errorPosition);
        return;
    }
    m_rows.clear();
    m_rowTextCopies.Clear();
    const engine::ResultListing listing = engine::ListResults(
        answer.mode, reading.molarMass, *m_formula, *m_tables, [] { return false; },
        [](int32_t, int32_t) {}, [&](const engine::ResultRow& row) { Keep(row); }, [] {});
    FinishKeptRows();
    answer.reading = &reading;
    answer.rows = m_rows;
    answer.rowTexts = m_rowTexts;
    answer.formula = m_formula.get();
    answer.tables = m_tables.get();
    if (listing.outcome == engine::ListOutcome::Done) {
        AppendAnswer(m_output.Buffer(), m_options.format, answer);
    } else if (listing.outcome == engine::ListOutcome::Incomplete) {
        // Answered all the same, with the rows found.
        Report(answer, where, AnswerOutcome::Incomplete, engine::FailureMessage(listing), -1);
    } else {
        answer.rows = {};
        answer.rowTexts = {};
        Report(answer, where, ListFailure(listing.outcome), engine::FailureMessage(listing), -1);
        return;
    }
    m_output.FlushIfFull();
    m_lastListed = true;
    if (diagram::AnyDiagramFile(m_options.files)) {
        m_lastResultFormula = reading.resultFormula;
    }
}

// The engine's row text lasts only for the call; each is copied with its terminator, for the
// row order's comparison, one after the other.
void Calculator::Keep(const engine::ResultRow& row) {
    m_rows.push_back(row);
    m_rowTextCopies.Append({row.text.data(), row.text.size() + 1});
}

// Once every row is kept and the copies no longer move, points each row at its copy. The text
// format's lines are the result list's, in its order, so for it the rows are sorted and their
// texts collected; tab separated values and JSON put the rows in an order of their own.
void Calculator::FinishKeptRows() {
    const char* text = m_rowTextCopies.View().data();
    for (engine::ResultRow& row : m_rows) {
        row.text = std::string_view(text, row.text.size());
        text += row.text.size() + 1;
    }
    m_rowTexts.clear();
    if (m_options.format != Format::Text) {
        return;
    }
    SortAsTheListShows(m_rows);
    for (const engine::ResultRow& row : m_rows) {
        m_rowTexts.push_back(row.text);
    }
}

// Writes an answer that is not done, on standard output as the format writes it and its message
// on standard error. All but an incomplete distribution, answered with the rows found, are
// refused.
void Calculator::Report(cli::Answer& answer, const Where& where, AnswerOutcome outcome,
                        std::string message, std::int32_t position) {
    m_refused = m_refused || outcome != AnswerOutcome::Incomplete;
    answer.outcome = outcome;
    answer.message = std::move(message);
    answer.position = position;
    AppendAnswer(m_output.Buffer(), m_options.format, answer);
    std::string text;
    std::string place;
    if (where.source.empty() && where.line > 0) {
        place = "argument " + std::to_string(where.line) + ": ";
    } else if (where.line > 0) {
        place = std::string(where.source) + ":" + std::to_string(where.line) + ": ";
    }
    AppendRefusal(text, place, answer, m_options.format == Format::Text);
    m_output.WriteError(text);
}

}  // namespace cli
