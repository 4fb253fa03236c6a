#include "cli/command_line.h"

#include <filesystem>
#include <iterator>
#include <system_error>

#include "files/file_replacement.h"
#include "settings/profile.h"

namespace cli {
namespace {

// `value` points at the string to fill inside the Options it is given, so giving the option again
// replaces the earlier path.
struct ValueOption {
    std::string_view name;
    std::string* (*value)(Options&);
};

const ValueOption ValueOptions[] = {
    {"--profile", [](Options& o) { return &o.profilePath; }},
    {"--plot", [](Options& o) { return &o.files.plotPath; }},
    {"--metafile", [](Options& o) { return &o.files.metafilePath; }},
    {"--svg", [](Options& o) { return &o.files.svgPath; }},
};

struct FlagOption {
    std::string_view name;
    void (*set)(Options&);
};

// Each row stores a fixed value, so repeating a flag changes nothing.
const FlagOption FlagOptions[] = {
    {"--help", [](Options& o) { o.help = true; }},
    {"-h", [](Options& o) { o.help = true; }},
    {"--version", [](Options& o) { o.version = true; }},
    {"--isotopes", [](Options& o) { o.isotopes = true; }},
    {"--exact", [](Options& o) { o.exact = true; }},
    {"--no-grid", [](Options& o) { o.grid = false; }},
    {"--explain", [](Options& o) { o.explain = true; }},
    {"--no-header", [](Options& o) { o.header = false; }},
};

struct FormatName {
    std::string_view name;
    Format format;
};

constexpr FormatName FormatNames[] = {
    {"text", Format::Text}, {"tsv", Format::Tsv}, {"json", Format::Json}};

// Sets the option `name` from `value`; an error message when it cannot be.
std::string SetValue(std::string_view name, std::string_view value, Options& options) {
    if (value.empty()) {
        return std::string(name) + (name == "--format" ? " needs a value" : " needs a file name");
    }
    if (name == "--file") {
        // "-" is standard input, as it is in place of a formula.
        options.sources.push_back(value == "-" ? Source{SourceKind::StandardInput, {}}
                                               : Source{SourceKind::File, std::string(value)});
        return {};
    }
    if (name == "--format") {
        for (const FormatName& format : FormatNames) {
            if (format.name == value) {
                options.format = format.format;
                return {};
            }
        }
        return "unknown format " + std::string(value) + " (text, tsv or json)";
    }
    for (const ValueOption& option : ValueOptions) {
        if (option.name == name) {
            *option.value(options) = value;
            return {};
        }
    }
    return "unknown option " + std::string(name);
}

// Has to know each name SetValue handles; one left out here would go on to SetFlag and be reported
// as unknown.
bool TakesValue(std::string_view name) {
    if (name == "--file" || name == "--format") {
        return true;
    }
    for (const ValueOption& option : ValueOptions) {
        if (option.name == name) {
            return true;
        }
    }
    return false;
}

const FlagOption* FindFlag(std::string_view name) {
    for (const FlagOption& flag : FlagOptions) {
        if (flag.name == name) {
            return &flag;
        }
    }
    return nullptr;
}

bool SetFlag(std::string_view name, Options& options) {
    const FlagOption* flag = FindFlag(name);
    if (flag != nullptr) {
        flag->set(options);
    }
    return flag != nullptr;
}

// "--exact=yes" names an option all the same, one that takes no value.
std::string UnknownOption(std::string_view arg) {
    const std::string_view name = arg.substr(0, arg.find('='));
    if (name.size() < arg.size() && FindFlag(name) != nullptr) {
        return std::string(name) + " takes no value";
    }
    return "unknown option " + std::string(arg);
}

// The file a diagram path writes, spelled one way: absolute first, for the canonical form of
// a path that does not exist yet keeps a relative start as written ("d.out" and "./d.out").
std::filesystem::path Canonical(std::string_view path, std::error_code& error) {
    const std::filesystem::path absolute =
        std::filesystem::absolute(files::TargetOf(std::string(path)), error);
    // weakly_canonical clears error when it succeeds, so a failure of absolute must be returned
    // before that call.
    return error ? absolute : std::filesystem::weakly_canonical(absolute, error);
}

// However the two are spelled, through links too; a path that cannot be resolved is compared
// as written.
bool SameFile(std::string_view a, std::string_view b) {
    // Two codes, so that resolving b cannot wipe out a failure on a.
    std::error_code errorA;
    std::error_code errorB;
    const std::filesystem::path canonicalA = Canonical(a, errorA);
    const std::filesystem::path canonicalB = Canonical(b, errorB);
    return errorA || errorB ? a == b : canonicalA == canonicalB;
}

// Why the diagram files asked for cannot be written as asked; empty when they can, or when none
// is asked for.
std::string CheckDiagramFiles(const Options& options) {
    const diagram::DiagramFiles& files = options.files;
    if (!diagram::AnyDiagramFile(files)) {
        return {};
    }
    if (!options.isotopes) {
        return "--plot, --metafile and --svg need --isotopes";
    }
    if (options.sources.size() != 1 || options.sources.front().kind != SourceKind::Argument) {
        return "--plot, --metafile and --svg draw one formula, given as an argument";
    }
    struct DiagramPath {
        std::string_view option;
        std::string_view path;
    };
    const DiagramPath paths[] = {
        {"--plot", files.plotPath}, {"--metafile", files.metafilePath}, {"--svg", files.svgPath}};
    for (const DiagramPath& diagram : paths) {
        if (diagram.path == "-") {
            return std::string(diagram.option) +
                   " needs a file name, not -: standard output carries the results";
        }
    }
    // The second file would silently replace the first.
    for (std::size_t a = 0; a < std::size(paths); ++a) {
        for (std::size_t b = a + 1; b < std::size(paths); ++b) {
            if (!paths[a].path.empty() && !paths[b].path.empty() &&
                SameFile(paths[a].path, paths[b].path)) {
                return std::string(paths[a].option) + " " + std::string(paths[a].path) + " and " +
                       std::string(paths[b].option) + " " + std::string(paths[b].path) +
                       " name the same file";
            }
        }
    }
    // The profile is only read: a diagram file in its place would lose the user's symbols.
    const std::string profile = ProfilePath(options);
    for (const DiagramPath& diagram : paths) {
        if (!diagram.path.empty() && SameFile(diagram.path, profile)) {
            return std::string(diagram.option) + " " + std::string(diagram.path) +
                   " names the profile of the user-defined symbols";
        }
    }
    return {};
}

}  // namespace

std::string ProfilePath(const Options& options) {
    return options.profilePath.empty() ? settings::DefaultProfilePath("valdron")
                                       : options.profilePath;
}

Arguments ParseArguments(std::span<char*> args, bool inputIsTerminal) {
    Arguments parsed;
    Options& options = parsed.options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "-" && !optionsEnded) {
            options.sources.push_back({SourceKind::StandardInput, {}});
        } else if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.sources.push_back({SourceKind::Argument, std::string(arg)});
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (const std::size_t equals = arg.find('=');
                   equals != std::string_view::npos && TakesValue(arg.substr(0, equals))) {
            parsed.error = SetValue(arg.substr(0, equals), arg.substr(equals + 1), options);
        } else if (TakesValue(arg)) {
            parsed.error = SetValue(arg, i + 1 == args.size() ? "" : args[++i], options);
        } else if (!SetFlag(arg, options)) {
            parsed.error = UnknownOption(arg);
        }
        if (!parsed.error.empty()) {
            return parsed;
        }
    }
    if (options.help || options.version) {
        return parsed;
    }
    // With no formula named, the formulas come from standard input, unless that is the terminal.
    if (options.sources.empty()) {
        if (inputIsTerminal) {
            parsed.error = "no formula given";
            return parsed;
        }
        options.sources.push_back({SourceKind::StandardInput, {}});
    }
    parsed.error = CheckDiagramFiles(options);
    return parsed;
}

}  // namespace cli
