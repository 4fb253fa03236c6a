// valdron-calc: one calculation from the command line, printed as the window program copies
// its results to the clipboard, with the diagram files of an isotope distribution on request.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/calculation_pipeline.h"
#include "engine/results_text.h"
#include "engine/row_order.h"
#include "export/diagram_files.h"
#include "settings/profile.h"
#include "settings/user_symbol_store.h"

namespace {

constexpr int ExitRefused = 1;
constexpr int ExitUsage = 2;

constexpr std::string_view UsageLine =
    "Usage: valdron-calc [--isotopes] [--exact] [--profile FILE] [--plot FILE] [--metafile FILE]"
    " [--no-grid] [--] FORMULA\n";

constexpr std::string_view OptionsHelp =
    "Prints the mol mass and the mass percent of every element of FORMULA, or with\n"
    "--isotopes the mass number and the isotope distribution.\n"
    "  --isotopes       the isotope distribution instead of the mass percents\n"
    "  --exact          the mol mass with six decimals instead of two\n"
    "  --profile FILE   user-defined symbols from FILE instead of the program's profile\n"
    "  --plot FILE      with --isotopes: write the diagram as an HPGL plot file\n"
    "  --metafile FILE  with --isotopes: write the diagram as a placeable metafile\n"
    "  --no-grid        draw the diagram without its grid lines\n"
    "  --help           show this text\n";

// The diagram's label metrics of a common screen, where "X" is 8 by 16 pixels.
constexpr diagram::LabelMetrics FileLabelMetrics{.halfWidth = 4, .halfHeight = 8};

struct Options {
    bool help = false;
    bool isotopes = false;
    bool exact = false;
    bool grid = true;
    std::string profilePath;
    diagram::DiagramFiles files;
    std::string formula;
};

struct Arguments {
    Options options;
    std::string error;  // empty when the command line is usable
};

// The options that take the next argument as their value.
std::string* ValueOf(std::string_view option, Options& options) {
    if (option == "--profile") {
        return &options.profilePath;
    }
    if (option == "--plot") {
        return &options.files.plotPath;
    }
    if (option == "--metafile") {
        return &options.files.metafilePath;
    }
    return nullptr;
}

bool SetFlag(std::string_view option, Options& options) {
    if (option == "--help") {
        options.help = true;
    } else if (option == "--isotopes") {
        options.isotopes = true;
    } else if (option == "--exact") {
        options.exact = true;
    } else if (option == "--no-grid") {
        options.grid = false;
    } else {
        return false;
    }
    return true;
}

Arguments ParseArguments(std::span<char*> args) {
    Arguments parsed;
    Options& options = parsed.options;
    std::vector<std::string_view> formulas;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            formulas.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (std::string* value = ValueOf(arg, options)) {
            if (i + 1 == args.size() || *args[i + 1] == '\0') {
                parsed.error = std::string(arg) + " needs a file name";
                return parsed;
            }
            *value = args[++i];
        } else if (!SetFlag(arg, options)) {
            parsed.error = "unknown option " + std::string(arg);
            return parsed;
        }
    }
    if (options.help) {
        return parsed;
    }
    if (formulas.size() != 1) {
        parsed.error = formulas.empty() ? "no formula given" : "more than one formula given";
    } else if (!options.isotopes &&
               !(options.files.plotPath.empty() && options.files.metafilePath.empty())) {
        parsed.error = "--plot and --metafile need --isotopes";
    } else {
        options.formula = formulas.front();
    }
    return parsed;
}

int Refuse(std::string_view message) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    return ExitRefused;
}

// The window program's clipboard text, with line feeds for its line ends.
void PrintResults(const engine::FormulaReading& reading, const Options& options,
                  std::vector<std::string> rows) {
    const engine::CalcMode mode =
        options.isotopes ? engine::CalcMode::IsotopeDistribution : engine::CalcMode::MassPercent;
    // The result list keeps its rows in this order whatever order they were added in.
    std::stable_sort(rows.begin(), rows.end(), [](const std::string& a, const std::string& b) {
        return engine::CompareRowText(a.c_str(), b.c_str()) < 0;
    });
    const std::string text = engine::ResultsText(
        reading.resultFormula, mode,
        engine::FormatMass(mode, options.exact, reading.molarMass, reading.massNumber), rows, "\n");
    std::fwrite(text.data(), 1, text.size(), stdout);
}

int WriteDiagram(const engine::IsotopeTables& tables, const engine::FormulaReading& reading,
                 const Options& options) {
    const engine::IsotopeResult result = engine::ResultOf(tables);
    const diagram::DiagramInput input{
        .peaks = {.masses = {result.masses, engine::MaxPeaks},
                  .intensities = {result.intensities, engine::MaxPeaks}},
        .grid = options.grid,
        .formula = reading.resultFormula,
        .metrics = FileLabelMetrics,
    };
    const diagram::DiagramFilesOutcome outcome = diagram::WriteDiagramFiles(input, options.files);
    if (!outcome.drawn) {
        return Refuse("No isotope peak to draw: no file was written.");
    }
    for (const std::string& error : outcome.errors) {
        Refuse(error);
    }
    return outcome.errors.empty() ? 0 : ExitRefused;
}

int Calculate(const Options& options) {
    // Read only: a lookup never creates or changes the profile file.
    settings::Profile profile(options.profilePath.empty() ? settings::DefaultProfilePath("valdron")
                                                          : options.profilePath);
    const settings::UserSymbolStore store(profile);
    const engine::FormulaReading reading = engine::ReadFormula(
        options.formula, [&](std::string_view name) { return store.FindUserSymbol(name); });
    if (reading.outcome == engine::ReadOutcome::FormulaError) {
        return Refuse(engine::kFormulaErrorMessage);
    }
    if (reading.outcome == engine::ReadOutcome::UndefinedSymbol) {
        return Refuse(engine::UndefinedSymbolMessage(reading.symbolName));
    }

    const auto tables = std::make_unique<engine::IsotopeTables>();
    std::vector<std::string> rows;
    const engine::ResultListing listing = engine::ListResults(
        options.isotopes ? engine::CalcMode::IsotopeDistribution : engine::CalcMode::MassPercent,
        reading.molarMass, *tables, [] { return false; }, [](int32_t, int32_t) {},
        [&](const char* row) { rows.emplace_back(row); });
    switch (listing.outcome) {
        case engine::ListOutcome::Done:
            break;
        case engine::ListOutcome::NucleiLimit:
            return Refuse(engine::NucleiLimitMessage());
        case engine::ListOutcome::PeakLimit:
            return Refuse(engine::kPeakLimitMessage);
        case engine::ListOutcome::Cancelled:  // nothing here asks to stop
            return Refuse(engine::kCancelledMessage);
    }
    PrintResults(reading, options, std::move(rows));
    const bool filesAsked = !options.files.plotPath.empty() || !options.files.metafilePath.empty();
    return filesAsked ? WriteDiagram(*tables, reading, options) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::span<char*> args(argv, static_cast<std::size_t>(argc));
    const Arguments arguments = ParseArguments(args.empty() ? args : args.subspan(1));
    if (!arguments.error.empty()) {
        std::fprintf(stderr, "valdron-calc: %s\n%.*s", arguments.error.c_str(),
                     static_cast<int>(UsageLine.size()), UsageLine.data());
        return ExitUsage;
    }
    if (arguments.options.help) {
        std::printf("%.*s%.*s", static_cast<int>(UsageLine.size()), UsageLine.data(),
                    static_cast<int>(OptionsHelp.size()), OptionsHelp.data());
        return 0;
    }
    const int status = Calculate(arguments.options);
    // Results that did not all reach their reader are no results.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        return ExitRefused;
    }
    return status;
}
