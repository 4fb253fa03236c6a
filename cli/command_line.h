// valdron-calc's command line: the options, the formulas and files to read, and the help text.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/answer.h"
#include "diagram/diagram_files.h"

namespace cli {

inline constexpr std::string_view UsageLine =
    "Usage: valdron-calc [OPTIONS] [--] FORMULA...   or   valdron-calc [OPTIONS] [- | --file "
    "FILE]\n";

inline constexpr std::string_view OptionsHelp =
    "Prints the mol mass and the mass percent of every element of each FORMULA, or with\n"
    "--isotopes the mass number and the isotope distribution. With '-', or without FORMULA\n"
    "while standard input is not a terminal, formulas are read one per line from it.\n"
    "  --isotopes       the isotope distribution instead of the mass percents\n"
    "  --exact          the mol mass with six decimals instead of two\n"
    "  --format F       text (the clipboard's layout, the default), tsv or json (JSON Lines)\n"
    "  --no-header      tsv without its header line\n"
    "  --explain        also how each formula was read, with its counts and Hill formula\n"
    "  --file FILE      formulas one per line from FILE (- for standard input)\n"
    "  --profile FILE   user-defined symbols from FILE instead of the program's profile\n"
    "  --plot FILE      with --isotopes, one FORMULA's diagram as an HPGL plot file\n"
    "  --metafile FILE  with --isotopes, one FORMULA's diagram as a placeable metafile\n"
    "  --svg FILE       with --isotopes, one FORMULA's diagram as an SVG file\n"
    "  --no-grid        draw the diagram without its grid lines\n"
    "  -h, --help       show this text\n"
    "  --version        show the version\n"
    "Exit status: 0 all answered, 1 a formula refused, a file not written, the input failing\n"
    "while it is read or the output not writable, 2 a wrong command line or an unreadable file\n"
    "named on it.\n";

enum class SourceKind { Argument, StandardInput, File };

struct Source {
    SourceKind kind;
    std::string text;  // the formula, or the file's path
};

struct Options {
    bool help = false;
    bool version = false;
    bool isotopes = false;
    bool exact = false;
    bool grid = true;
    bool explain = false;
    bool header = true;
    Format format = Format::Text;
    std::string profilePath;
    diagram::DiagramFiles files;
    std::vector<Source> sources;
};

struct Arguments {
    Options options;
    std::string error;  // empty when the command line is usable
};

// The profile whose user-defined symbols are read: --profile, or the window program's.
std::string ProfilePath(const Options& options);

// The options and sources of the command line args (without the program's name), checked
// together; standard input is the source when none is given and it is not a terminal.
Arguments ParseArguments(std::span<char*> args, bool inputIsTerminal);

}  // namespace cli
