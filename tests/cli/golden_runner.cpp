// Runs the command-line calculator over a golden file and compares what it does with what the
// file expects. A golden file holds cases; a case is a command line, starting with "$ ", and the
// expected outcome indented by four blanks under it:
//
//   $ valdron-calc --isotopes Br2      words as a shell splits them ('...', "...", \x);
//       Formula: Br2                   NAME=value words before valdron-calc set the environment;
//                                      "< PATH" at the end reads standard input from PATH,
//                                      which is /dev/null otherwise
//       2> text                        a line of standard error
//       [exit 1]                       the exit status (0 when not given)
//       [same FILE EXPECTED]           FILE must hold exactly the bytes of EXPECTED
//       [absent PATH]                  PATH must not exist afterwards
//       [unchanged PATH]               PATH's bytes and time, and its folder's entries, stay
//
// Every other indented line is a line of standard output, ended by a line feed. Lines starting
// with '#' and blank lines between cases are comments. In every line of a case, {tmp} is a fresh
// folder of the case, {data} a fresh copy of the golden files' data folder in it, {expected}
// the folder given on the command line. The calculator sees HOME={tmp}/home and no
// VALDRON_PROFILE or XDG_CONFIG_HOME, so it never reads the profile of whoever runs the tests.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::string_view Indent = "    ";

struct Case {
    int line = 0;
    std::string command;
    std::vector<std::string> expected;  // the indented lines, without the indent
};

struct Places {
    std::string program;
    fs::path data;
    fs::path expected;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<Case> ReadCases(const fs::path& golden) {
    std::vector<Case> cases;
    std::istringstream in(ReadFile(golden));
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.starts_with("$ ")) {
            cases.push_back({number, line.substr(2), {}});
        } else if (line.starts_with(Indent) && !cases.empty()) {
            cases.back().expected.push_back(line.substr(Indent.size()));
        } else if (!line.empty() && !line.starts_with('#')) {
            throw std::runtime_error(golden.string() + ":" + std::to_string(number) +
                                     ": neither a case, an expected line nor a comment");
        }
    }
    return cases;
}

std::string Substitute(std::string text, const fs::path& tmp, const Places& places) {
    const std::pair<std::string, std::string> names[] = {
        {"{tmp}", tmp.string()},
        {"{data}", (tmp / "data").string()},
        {"{expected}", places.expected.string()},
    };
    for (const auto& [name, value] : names) {
        for (std::size_t at = text.find(name); at != std::string::npos;
             at = text.find(name, at + value.size())) {
            text.replace(at, name.size(), value);
        }
    }
    return text;
}

// Words as a POSIX shell splits them, without expansions.
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::optional<std::string> word;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            if (word) {
                words.push_back(*word);
            }
            word.reset();
            continue;
        }
        if (!word) {
            word.emplace();
        }
        if (c == '\'') {
            const std::size_t end = line.find('\'', i + 1);
            if (end == std::string::npos) {
                throw std::runtime_error("unclosed ' in: " + line);
            }
            *word += line.substr(i + 1, end - i - 1);
            i = end;
        } else if (c == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size() &&
                    (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    ++i;
                }
                *word += line[i];
            }
            if (i == line.size()) {
                throw std::runtime_error("unclosed \" in: " + line);
            }
        } else if (c == '\\' && i + 1 < line.size()) {
            *word += line[++i];
        } else {
            *word += c;
        }
    }
    if (word) {
        words.push_back(*word);
    }
    return words;
}

struct Run {
    std::string out;
    std::string err;
    int status = -1;
};

Run Execute(const std::vector<std::string>& words, const fs::path& tmp, const Places& places) {
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        if (!entry.starts_with("HOME=") && !entry.starts_with("VALDRON_PROFILE=") &&
            !entry.starts_with("XDG_CONFIG_HOME=")) {
            environment.emplace_back(entry);
        }
    }
    environment.push_back("HOME=" + (tmp / "home").string());
    std::size_t first = 0;
    for (; first < words.size() && words[first].find('=') != std::string::npos &&
           words[first] != "valdron-calc";
         ++first) {
        environment.push_back(words[first]);
    }
    if (first == words.size() || words[first] != "valdron-calc") {
        throw std::runtime_error("a case must run valdron-calc");
    }
    std::vector<std::string> args(words.begin() + static_cast<std::ptrdiff_t>(first), words.end());
    args.front() = places.program;
    std::string input = "/dev/null";
    if (args.size() >= 3 && args[args.size() - 2] == "<") {
        input = args.back();
        args.resize(args.size() - 2);
    }

    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    const fs::path outPath = tmp / "stdout";
    const fs::path errPath = tmp / "stderr";
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = open(input.c_str(), O_RDONLY);
        if (out < 0 || err < 0 || in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
            dup2(err, 2) < 0 || chdir(tmp.c_str()) < 0) {
            _exit(127);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        throw std::runtime_error("cannot run " + places.program);
    }
    return {ReadFile(outPath), ReadFile(errPath), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// What a file and its folder look like, to tell whether anything touched them.
std::string Snapshot(const fs::path& path) {
    std::error_code error;
    std::string snapshot = (fs::is_regular_file(path, error) ? ReadFile(path) : "") + "\n";
    snapshot += std::to_string(fs::last_write_time(path, error).time_since_epoch().count());
    std::set<std::string> entries;
    for (const auto& entry : fs::directory_iterator(path.parent_path(), error)) {
        entries.insert(entry.path().filename().string());
    }
    for (const std::string& entry : entries) {
        snapshot += "\n" + entry;
    }
    return snapshot;
}

// One expected line as the run gives it, so that the two can be shown side by side.
void AddOutputLines(const std::string& text, std::string_view prefix, std::string& rendered) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        for (std::size_t at = line.find('\r'); at != std::string::npos; at = line.find('\r', at)) {
            line.replace(at, 1, "<CR>");
        }
        rendered += std::string(prefix) + line + (end == std::string::npos ? "<no line end>" : "");
        rendered += "\n";
        start = end == std::string::npos ? text.size() : end + 1;
    }
}

// Runs one case; returns what it expects and what it got, rendered alike.
std::pair<std::string, std::string> Check(const Case& c, const fs::path& tmp,
                                          const Places& places) {
    fs::create_directories(tmp);
    fs::copy(places.data, tmp / "data", fs::copy_options::recursive);

    std::string expectedOut;
    std::string expectedErr;
    std::string expectedStatus = "[exit 0]\n";
    std::map<std::string, std::string> before;  // snapshot of each path to stay unchanged
    std::vector<std::string> afterChecks;       // directives checked after the run
    for (const std::string& raw : c.expected) {
        const std::string line = Substitute(raw, tmp, places);
        if (line.starts_with("2> ") || line == "2>") {
            expectedErr += line + "\n";
        } else if (line.starts_with("[exit ")) {
            expectedStatus = line + "\n";
        } else if (line.starts_with("[unchanged ")) {
            const std::string path = line.substr(11, line.size() - 12);
            before[path] = Snapshot(path);
            afterChecks.push_back(line);
        } else if (line.starts_with("[")) {
            afterChecks.push_back(line);
        } else {
            expectedOut += line + "\n";
        }
    }
    std::string expected = expectedOut + expectedErr + expectedStatus;

    const Run run = Execute(SplitWords(Substitute(c.command, tmp, places)), tmp, places);
    std::string actual;
    AddOutputLines(run.out, "", actual);
    AddOutputLines(run.err, "2> ", actual);
    actual += "[exit " + std::to_string(run.status) + "]\n";

    for (const std::string& line : afterChecks) {
        const std::vector<std::string> words = SplitWords(line.substr(1, line.size() - 2));
        std::string failure;
        if (words.size() == 3 && words[0] == "same") {
            if (!fs::exists(words[1]) || ReadFile(words[1]) != ReadFile(words[2])) {
                failure = "differs from " + words[2] + " or is missing";
            }
        } else if (words.size() == 2 && words[0] == "absent") {
            if (fs::exists(words[1])) {
                failure = "exists";
            }
        } else if (words.size() == 2 && words[0] == "unchanged") {
            if (Snapshot(words[1]) != before[words[1]]) {
                failure = "was changed, or its folder was";
            }
        } else {
            throw std::runtime_error("unknown directive " + line);
        }
        expected += line + "\n";
        actual += failure.empty() ? line + "\n" : line + " " + failure + "\n";
    }
    return {expected, actual};
}

void ShowDifference(const std::string& expected, const std::string& actual, const fs::path& tmp) {
    const fs::path expectedPath = tmp / "expected.txt";
    const fs::path actualPath = tmp / "actual.txt";
    std::ofstream(expectedPath, std::ios::binary) << expected;
    std::ofstream(actualPath, std::ios::binary) << actual;
    const std::string diff = "diff -u --label expected --label actual '" + expectedPath.string() +
                             "' '" + actualPath.string() + "'";
    std::cout << std::flush;
    if (std::system(diff.c_str()) == -1) {
        std::cout << "expected:\n" << expected << "actual:\n" << actual;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: golden_runner VALDRON_CALC GOLDEN_FILE DATA_DIR EXPECTED_DIR\n";
        return 2;
    }
    const Places places{fs::absolute(argv[1]).string(), fs::absolute(argv[3]),
                        fs::absolute(argv[4])};
    const fs::path golden = argv[2];
    std::random_device entropy;
    const fs::path root =
        fs::temp_directory_path() /
        ("valdron-golden-" + std::to_string(entropy()) + std::to_string(entropy()));
    int failures = 0;
    try {
        const std::vector<Case> cases = ReadCases(golden);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            const fs::path tmp = root / std::to_string(i);
            const auto [expected, actual] = Check(c, tmp, places);
            if (expected != actual) {
                ++failures;
                std::cout << golden.string() << ":" << c.line << ": $ " << c.command << "\n";
                ShowDifference(expected, actual, tmp);
            }
        }
        std::cout << cases.size() << " cases, " << failures << " failed\n";
    } catch (const std::exception& error) {
        std::cout << golden.string() << ": " << error.what() << "\n";
        failures = 1;
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return failures == 0 ? 0 : 1;
}
