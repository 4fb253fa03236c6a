// valdron-calc: the window program's calculation as a Unix filter. Formulas come as arguments,
// as lines of standard input or of a file; each answer is printed as the clipboard has it, as
// tab separated values or as JSON Lines, with the diagram files of an isotope distribution on
// request.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/answer.h"
#include "cli/batch_input.h"
#include "cli/command_line.h"
#include "diagram/diagram_files.h"
#include "engine/calculation_pipeline.h"
#include "engine/row_order.h"
#include "platform/ini/ini_file.h"
#include "settings/profile.h"
#include "settings/user_symbol_store.h"

namespace {

constexpr int ExitRefused = 1;
constexpr int ExitUsage = 2;

// The diagram's label metrics of a common screen, where "X" is 8 by 16 pixels.
constexpr diagram::LabelMetrics FileLabelMetrics{.halfWidth = 4, .halfHeight = 8};

// Output leaves in blocks this large, and always before the program waits for input. Input is
// read in blocks of the same size. Small enough that both stay in the cache beside the engine's
// tables (larger blocks measurably slow a batch), large enough that writes are few.
constexpr std::size_t BlockSize = 16 * 1024;

// ---- files ----

std::string SystemError(int error) {
    return std::strerror(error);
}

// Why a file named on the command line cannot be read, or nothing when it can; `status` is
// what stands at the path. Nothing is opened here: a FIFO opened and closed before the real
// read would lose what its writer sent.
std::optional<std::string> Unreadable(const std::string& path, std::string_view what,
                                      struct stat& status) {
    const std::string named = std::string(what) + " " + path;
    if (stat(path.c_str(), &status) != 0) {
        return errno == ENOENT ? named + " does not exist" : named + ": " + SystemError(errno);
    }
    if (S_ISDIR(status.st_mode)) {
        return named + " is a folder";
    }
    if (faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0) {
        return named + " cannot be read: " + SystemError(errno);
    }
    return std::nullopt;
}

std::optional<std::string> Unreadable(const std::string& path, std::string_view what) {
    struct stat status {};
    return Unreadable(path, what, status);
}

// The profile is read whole, as the window program reads it, and only from a regular file of
// a bounded size in 8-bit text; any other would read as empty and its symbols as unknown.
std::optional<std::string> UnreadableProfile(const std::string& path) {
    struct stat status {};
    if (std::optional<std::string> why = Unreadable(path, "the profile", status)) {
        return why;
    }
    if (!S_ISREG(status.st_mode)) {
        return "the profile " + path + " is not a regular file";
    }
    if (static_cast<std::uintmax_t>(status.st_size) > ini::kMaxFileBytes) {
        return "the profile " + path + " is larger than " + std::to_string(ini::kMaxFileBytes) +
               " bytes";
    }
    // Its first two bytes tell; the store reads the whole of it later.
    char start[2] = {};
    ssize_t got = 0;
    if (const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        got = read(fd, start, sizeof start);
        close(fd);
    }
    if (got > 0 && ini::InUtf16(std::string_view(start, static_cast<std::size_t>(got)))) {
        return "the profile " + path + " is in UTF-16, which this program does not read";
    }
    return std::nullopt;
}

// ---- output ----

// Standard output through one buffer; a failed write is said once and ends the batch.
class Output {
  public:
    cli::OutputBuffer& Buffer() { return m_buffer; }
    bool Failed() const { return m_failed; }

    void FlushIfFull() {
        if (m_buffer.Size() >= BlockSize) {
            Flush();
        }
    }
    void Flush() {
        std::size_t written = 0;
        const std::string_view bytes = m_buffer.View();
        while (!m_failed && written < bytes.size()) {
            const ssize_t n = write(STDOUT_FILENO, bytes.data() + written, bytes.size() - written);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                m_failed = true;
                Error("cannot write the results: " + SystemError(n < 0 ? errno : EIO));
            }
            written += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
        m_buffer.Clear();
    }
    // Messages go out at once, after the results before them.
    void Error(std::string_view text) {
        if (!m_failed) {
            Flush();
        }
        std::string line = "valdron-calc: ";
        line.append(text).append("\n");
        WriteError(line);
    }
    void WriteError(std::string_view text) {
        if (!m_failed) {
            Flush();
        }
        while (!text.empty()) {
            const ssize_t n = write(STDERR_FILENO, text.data(), text.size());
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return;
            }
            text.remove_prefix(static_cast<std::size_t>(n));
        }
    }

  private:
    cli::OutputBuffer m_buffer;
    bool m_failed = false;
};

// ---- the calculation ----

engine::CalcMode ModeOf(const cli::Options& options) {
    return options.isotopes ? engine::CalcMode::IsotopeDistribution : engine::CalcMode::MassPercent;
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

class Calculator {
  public:
    Calculator(const cli::Options& options, Output& output)
        : m_options(options),
          m_output(output),
          m_profile(cli::ProfilePath(options)),
          m_store(m_profile),
          m_formula(std::make_unique<engine::FormulaTables>()),
          m_tables(IsotopeTablesFor(options)) {}

    bool Refused() const { return m_refused; }

    // Messages name a line of a file or of standard input by `source` and `line`, and an
    // argument by its `line` among the formulas of the command line; line 0 is not named.
    void Answer(std::string_view input, std::string_view source, std::int64_t line,
                cli::LineProblem problem) {
        const Where where{source, line};
        cli::Answer answer = Begin(input);
        if (problem == cli::LineProblem::Nul) {
            Report(answer, where, cli::AnswerOutcome::NulInLine, "the line holds a NUL byte",
                   static_cast<std::int32_t>(cli::CharacterColumn(input, input.find('\0'))));
            return;
        }
        if (problem == cli::LineProblem::TooLong) {
            Report(answer, where, cli::AnswerOutcome::TooLong, TooLongMessage(), -1);
            return;
        }
        if (Plain(input)) {
            answer.plainInput = true;
            Calculate(answer, where, input);
            return;
        }
        const cli::DecodedFormula decoded = cli::DecodeFormula(input);
        if (decoded.tooLong) {
            Report(answer, where, cli::AnswerOutcome::TooLong, TooLongMessage(), -1);
            return;
        }
        if (decoded.badCharacter >= 0) {
            Report(answer, where, cli::AnswerOutcome::FormulaError,
                   std::string(engine::kFormulaErrorMessage), decoded.badCharacter);
            return;
        }
        Calculate(answer, where, decoded.text);
    }

    int WriteDiagram(const std::string& formula) {
        const engine::IsotopeResult result = engine::ResultOf(*m_tables);
        const diagram::DiagramInput input{
            .peaks = {.masses = {result.masses, engine::MaxPeaks},
                      .intensities = {result.intensities, engine::MaxPeaks}},
            .grid = m_options.grid,
            .formula = formula,
            .metrics = FileLabelMetrics,
        };
        const diagram::DiagramFilesOutcome outcome =
            diagram::WriteDiagramFiles(input, m_options.files);
        if (!outcome.drawn) {
            m_output.Error("No isotope peak to draw: no file was written.");
            return ExitRefused;
        }
        for (const std::string& error : outcome.errors) {
            m_output.Error(error);
        }
        return outcome.errors.empty() ? 0 : ExitRefused;
    }

    bool LastListed() const { return m_lastListed; }
    const std::string& LastResultFormula() const { return m_lastResultFormula; }

  private:
    // The isotope tables are large, and mass percents never touch them: left uninitialised,
    // their pages are never written either.
    static std::unique_ptr<engine::IsotopeTables> IsotopeTablesFor(const cli::Options& options) {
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
    static bool Plain(std::string_view input) {
        static constexpr PlainCharacters Characters{};
        if (input.size() > cli::MaxFormulaCharacters) {
            return false;
        }
        // No early way out: the end of the input is the only branch that can be mispredicted.
        bool plain = true;
        for (const char c : input) {
            plain &= Characters.plain[static_cast<unsigned char>(c)];
        }
        return plain;
    }

    static std::string TooLongMessage() {
        return "the formula is longer than " + std::to_string(cli::MaxFormulaCharacters) +
               " characters";
    }

    cli::Answer Begin(std::string_view input) const {
        cli::Answer answer;
        answer.input = input;
        answer.mode = ModeOf(m_options);
        answer.exact = m_options.exact;
        answer.explain = m_options.explain;
        return answer;
    }

    struct Where {
        std::string_view source;
        std::int64_t line;
    };

    void Calculate(cli::Answer& answer, const Where& where, std::string_view formula) {
        m_lastListed = false;
        const engine::FormulaReading reading = engine::ReadFormula(
            *m_formula, formula,
            [&](std::string_view name) { return m_store.FindUserSymbol(name); });
        if (reading.outcome != engine::ReadOutcome::Read) {
            const bool undefined = reading.outcome == engine::ReadOutcome::UndefinedSymbol;
            Report(
                answer, where,
                undefined ? cli::AnswerOutcome::UndefinedSymbol : cli::AnswerOutcome::FormulaError,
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
            cli::AppendAnswer(m_output.Buffer(), m_options.format, answer);
        } else if (listing.outcome == engine::ListOutcome::Incomplete) {
            // Answered all the same, with the rows found.
            Report(answer, where, cli::AnswerOutcome::Incomplete, engine::FailureMessage(listing),
                   -1);
        } else {
            answer.rows = {};
            answer.rowTexts = {};
            Report(answer, where, ListFailure(listing.outcome), engine::FailureMessage(listing),
                   -1);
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
    void Keep(const engine::ResultRow& row) {
        m_rows.push_back(row);
        m_rowTextCopies.Append({row.text.data(), row.text.size() + 1});
    }

    // Once every row is kept and the copies no longer move, points each row at its copy. The
    // text format's lines are the result list's, in its order, so for it the rows are sorted and
    // their texts collected; tab separated values and JSON put the rows in an order of their own.
    void FinishKeptRows() {
        const char* text = m_rowTextCopies.View().data();
        for (engine::ResultRow& row : m_rows) {
            row.text = std::string_view(text, row.text.size());
            text += row.text.size() + 1;
        }
        m_rowTexts.clear();
        if (m_options.format != cli::Format::Text) {
            return;
        }
        SortAsTheListShows(m_rows);
        for (const engine::ResultRow& row : m_rows) {
            m_rowTexts.push_back(row.text);
        }
    }

    static cli::AnswerOutcome ListFailure(engine::ListOutcome outcome) {
        switch (outcome) {
            case engine::ListOutcome::NucleiLimit:
                return cli::AnswerOutcome::NucleiLimit;
            case engine::ListOutcome::PeakLimit:
                return cli::AnswerOutcome::PeakLimit;
            default:
                return cli::AnswerOutcome::Cancelled;
        }
    }

    // Writes an answer that is not done, on standard output as the format writes it and its
    // message on standard error. All but an incomplete distribution, answered with the rows
    // found, are refused: the batch then ends with status 1.
    void Report(cli::Answer& answer, const Where& where, cli::AnswerOutcome outcome,
                std::string message, std::int32_t position) {
        m_refused = m_refused || outcome != cli::AnswerOutcome::Incomplete;
        answer.outcome = outcome;
        answer.message = std::move(message);
        answer.position = position;
        cli::AppendAnswer(m_output.Buffer(), m_options.format, answer);
        std::string text;
        std::string place;
        if (where.source.empty() && where.line > 0) {
            place = "argument " + std::to_string(where.line) + ": ";
        } else if (where.line > 0) {
            place = std::string(where.source) + ":" + std::to_string(where.line) + ": ";
        }
        cli::AppendRefusal(text, place, answer, m_options.format == cli::Format::Text);
        m_output.WriteError(text);
    }

    const cli::Options& m_options;
    Output& m_output;
    settings::Profile m_profile;  // only read: a lookup never creates or changes the file
    const settings::UserSymbolStore m_store;
    std::unique_ptr<engine::FormulaTables> m_formula;
    std::unique_ptr<engine::IsotopeTables> m_tables;
    // The rows of the formula being answered: the engine's rows, the copies of their texts, and
    // the texts in the list's order.
    std::vector<engine::ResultRow> m_rows;
    cli::OutputBuffer m_rowTextCopies;
    std::vector<std::string_view> m_rowTexts;
    bool m_refused = false;
    bool m_lastListed = false;
    std::string m_lastResultFormula;
};

// Feeds the lines of one open file to the calculator. Output is flushed before every read, so
// a program that writes a line and waits for its answer gets it.
bool AnswerLines(int fd, std::string_view name, Calculator& calculator, Output& output) {
    cli::LineSplitter splitter;
    const auto answer = [&](const cli::InputLine& line) {
        calculator.Answer(line.bytes, name, line.number, line.problem);
    };
    std::vector<char> block(BlockSize);
    for (;;) {
        output.Flush();
        if (output.Failed()) {
            return true;
        }
        const ssize_t n = read(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            output.Error("cannot read " + std::string(name) + ": " + SystemError(errno));
            return false;
        }
        if (n == 0) {
            splitter.Finish(answer);
            return true;
        }
        splitter.Feed(std::string_view(block.data(), static_cast<std::size_t>(n)), answer);
    }
}

int Run(const cli::Options& options) {
    Output output;
    if (options.format == cli::Format::Tsv && options.header) {
        cli::AppendTsvHeader(output.Buffer(), ModeOf(options), options.explain);
    }
    Calculator calculator(options, output);
    bool readFailed = false;
    // Among several sources, as grep names files among several, a message names the argument.
    const bool nameArguments = options.sources.size() > 1;
    std::int64_t argument = 0;
    for (const cli::Source& source : options.sources) {
        if (output.Failed()) {
            break;
        }
        if (source.kind == cli::SourceKind::Argument) {
            ++argument;
            calculator.Answer(source.text, {}, nameArguments ? argument : 0,
                              cli::LineProblem::None);
        } else if (source.kind == cli::SourceKind::StandardInput) {
            readFailed |= !AnswerLines(STDIN_FILENO, "standard input", calculator, output);
        } else {
            const int fd = open(source.text.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                output.Error("cannot read " + source.text + ": " + SystemError(errno));
                readFailed = true;
                continue;
            }
            readFailed |= !AnswerLines(fd, source.text, calculator, output);
            close(fd);
        }
    }
    int status = calculator.Refused() || readFailed ? ExitRefused : 0;
    if (diagram::AnyDiagramFile(options.files) && calculator.LastListed() && !output.Failed()) {
        status = std::max(status, calculator.WriteDiagram(calculator.LastResultFormula()));
    }
    output.Flush();
    return output.Failed() ? ExitRefused : status;
}

void Print(std::string_view text, std::FILE* stream) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

int main(int argc, char** argv) {
    const std::span<char*> args(argv, static_cast<std::size_t>(argc));
    cli::Arguments arguments =
        cli::ParseArguments(args.empty() ? args : args.subspan(1), isatty(STDIN_FILENO) != 0);
    const cli::Options& options = arguments.options;
    if (!arguments.error.empty()) {
        std::fprintf(stderr, "valdron-calc: %s\n", arguments.error.c_str());
        Print(cli::UsageLine, stderr);
        return ExitUsage;
    }
    // Files named on the command line are checked before anything is answered, and so is a
    // profile that VALDRON_PROFILE names, where something stands (the window program makes a
    // missing one).
    std::optional<std::string> unreadable;
    if (!options.help && !options.version) {
        const std::string chosen = settings::ChosenProfilePath();
        struct stat status {};
        if (!options.profilePath.empty()) {
            unreadable = UnreadableProfile(options.profilePath);
        } else if (!chosen.empty() && lstat(chosen.c_str(), &status) == 0) {
            unreadable = UnreadableProfile(chosen);
        }
    }
    for (const cli::Source& source : options.sources) {
        if (!unreadable && source.kind == cli::SourceKind::File) {
            unreadable = Unreadable(source.text, "the file");
        }
    }
    if (unreadable) {
        std::fprintf(stderr, "valdron-calc: %s\n", unreadable->c_str());
        return ExitUsage;
    }
    if (options.help || options.version) {
        const std::string text = options.help
                                     ? std::string(cli::UsageLine) + std::string(cli::OptionsHelp)
                                     : "valdron-calc " VALDRON_VERSION "\n";
        Print(text, stdout);
        if (std::fflush(stdout) != 0) {
            std::fprintf(stderr, "valdron-calc: cannot write: %s\n", std::strerror(errno));
            return ExitRefused;
        }
        return 0;
    }
    return Run(options);
}
