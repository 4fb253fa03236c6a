// valdron-calc: the window program's calculation as a Unix filter. Formulas come as arguments,
// as lines of standard input or of a file; each answer is printed as the clipboard has it, as
// tab separated values or as JSON Lines, with the diagram files of an isotope distribution on
// request.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch_input.h"
#include "cli/calculator.h"
#include "cli/command_line.h"
#include "cli/file_checks.h"
#include "cli/standard_output.h"
#include "diagram/diagram_files.h"

namespace {

constexpr int ExitRefused = 1;
constexpr int ExitUsage = 2;

using cli::Calculator;
using cli::StandardOutput;

// Feeds the lines of one open file to the calculator. Output is flushed before every read, so
// a program that writes a line and waits for its answer gets it.
bool AnswerLines(int fd, std::string_view name, Calculator& calculator, StandardOutput& output) {
    cli::LineSplitter splitter;
    const auto answer = [&](const cli::InputLine& line) {
        calculator.Answer(line.bytes, name, line.number, line.problem);
    };
    std::vector<char> block(cli::BlockSize);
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
            output.Error("cannot read " + std::string(name) + ": " + std::strerror(errno));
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
    StandardOutput output;
    if (options.format == cli::Format::Tsv && options.header) {
        cli::AppendTsvHeader(output.Buffer(), cli::ModeOf(options), options.explain);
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
                output.Error("cannot read " + source.text + ": " + std::strerror(errno));
                readFailed = true;
                continue;
            }
            readFailed |= !AnswerLines(fd, source.text, calculator, output);
            close(fd);
        }
    }
    int status = calculator.Refused() || readFailed ? ExitRefused : 0;
    if (diagram::AnyDiagramFile(options.files) && calculator.LastListed() && !output.Failed() &&
        !calculator.WriteDiagram()) {
        status = ExitRefused;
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
    if (const std::optional<std::string> unreadable = cli::FirstUnreadableFile(options)) {
        std::fprintf(stderr, "valdron-calc: %s\n", unreadable->c_str());
        return ExitUsage;
    }
    return Run(options);
}
