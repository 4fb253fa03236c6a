// The profile store on arbitrary bytes: parse them, apply edits, write the file, read it again.
// After every edit each line it did not touch is still there byte for byte, a key that was set
// reads back as set, a removed section is gone, and the file on disk reads back as written.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini/ini_document.h"
#include "platform/ini/ini_file.h"

namespace {

using ini::IniDocument;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr int kMaxEdits = 8;

// The texts of the edit under way, shown with a finding.
std::string_view g_before;
std::string_view g_after;

void Show(const char* label, std::string_view text) {
    std::fprintf(stderr, "%s (%zu bytes): \"", label, text.size());
    for (unsigned char c : text)
        std::fprintf(stderr, c >= 32 && c < 127 && c != '"' && c != '\\' ? "%c" : "\\x%02x", c);
    std::fprintf(stderr, "\"\n");
}

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    Show("before", g_before);
    Show("after", g_after);
    std::abort();
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string Folded(std::string_view s) {
    std::string folded(s);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

// The value a Set stores, as the store reads it back: line breaks become blanks, then trimmed.
std::string Stored(std::string_view value) {
    std::string cleaned(value);
    for (char& c : cleaned) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return std::string(Trim(cleaned));
}

// Every line with its line end; the last one may have none. A byte order mark belongs to the
// file, not to its first line, and an edit keeps it.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::size_t length = newline == std::string_view::npos ? text.size() : newline + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

// The name of a section header line, folded; nothing for any other line. Written from the
// file format, not from the store's code.
std::optional<std::string> HeaderName(std::string_view line) {
    if (line.ends_with('\n'))
        line.remove_suffix(1);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    std::string_view content = line;
    if (content.size() > ini::kMaxLineBytes)
        return Trim(content).starts_with('[') ? std::optional<std::string>("") : std::nullopt;
    std::size_t lead = 0;
    while (lead < content.size() && IsBlank(content[lead]))
        ++lead;
    if (lead == content.size() || content[lead] != '[')
        return std::nullopt;
    const std::size_t close = content.rfind(']');
    if (close == std::string_view::npos || close <= lead)
        return std::nullopt;
    return Folded(Trim(content.substr(lead + 1, close - lead - 1)));
}

// A Set changes at most one line that was there, and only its value: the key's spelling up to
// '=' stays, or a last line without a line end gains one. Everything else is inserted.
void CheckSetTouchedOneLine(std::string_view before, std::string_view after) {
    g_before = before;
    g_after = after;
    const std::vector<std::string_view> old = Lines(before);
    const std::vector<std::string_view> now = Lines(after);
    std::size_t prefix = 0;
    while (prefix < old.size() && prefix < now.size() && old[prefix] == now[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < old.size() - prefix && suffix < now.size() - prefix &&
           old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix]) {
        ++suffix;
    }
    const std::size_t changed = old.size() - prefix - suffix;
    if (changed > 1)
        Finding("a Set changed more than one line");
    if (changed == 0)
        return;
    const std::string_view line = old[prefix];
    if (prefix >= now.size())
        Finding("a Set removed a line");
    const std::string_view replacement = now[prefix];
    const bool lastGainedEnd =
        prefix + 1 == old.size() && !line.ends_with('\n') && replacement.starts_with(line);
    const std::size_t equals = line.find('=');
    const bool valueReplaced = equals != std::string_view::npos &&
                               replacement.substr(0, equals + 1) == line.substr(0, equals + 1);
    if (!lastGainedEnd && !valueReplaced)
        Finding("a Set rewrote a line other than its key's");
}

// A section removal only takes lines out, and no header of the name is left.
void CheckRemoved(std::string_view before, std::string_view after, std::string_view section) {
    g_before = before;
    g_after = after;
    const std::vector<std::string_view> old = Lines(before);
    const std::vector<std::string_view> now = Lines(after);
    std::size_t at = 0;
    for (std::string_view line : now) {
        while (at < old.size() && old[at] != line)
            ++at;
        if (at == old.size())
            Finding("a section removal changed or added a line");
        ++at;
    }
    const std::string name = Folded(Trim(section));
    if (name.empty() || name.find_first_of("\r\n") != std::string::npos)
        return;
    for (std::string_view line : now) {
        if (HeaderName(line) == name)
            Finding("a removed section is still there");
    }
}

std::string Name(FuzzedDataProvider& input) {
    // The program's own names now and then, so that edits meet the sections a file holds.
    static const char* const kNames[] = {
        "Options", "History", "User-Defined", "Window Size", "Recent File List", "0", "0N", "Grid"};
    if (input.ConsumeBool())
        return kNames[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kNames) - 1)];
    return input.ConsumeRandomLengthString(32);
}

void Edit(FuzzedDataProvider& input, IniDocument& document) {
    const std::string before = document.Text();
    const std::string section = Name(input);
    const auto checkMark = [&] {
        if (before.starts_with(kByteOrderMark) != document.Text().starts_with(kByteOrderMark))
            Finding("an edit took the byte order mark away or added one");
    };
    if (input.ConsumeBool()) {
        document.RemoveSection(section);
        CheckRemoved(before, document.Text(), section);
        checkMark();
        return;
    }
    const std::string key = Name(input);
    const std::string value = input.ConsumeRandomLengthString(64);
    if (!document.Set(section, key, value)) {
        if (document.Text() != before)
            Finding("a refused Set changed the text");
        return;
    }
    CheckSetTouchedOneLine(before, document.Text());
    checkMark();
    if (document.Find(section, key) != Stored(value))
        Finding("a key that was set reads back otherwise");
}

// A folder of its own for the process, on a memory file system where there is one, removed
// when the process ends.
class ScratchFolder {
  public:
    ScratchFolder() {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        m_folder = (base / "valdron-fuzz-XXXXXX").string();
        if (::mkdtemp(m_folder.data()) == nullptr)
            Finding("no scratch folder");
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    std::string File() const { return m_folder + "/valdron.INI"; }

  private:
    std::string m_folder;
};

void WriteAndReadBack(const IniDocument& document) {
    static const ScratchFolder scratch;
    ini::IniFile file(scratch.File());
    // The last input's file is there: one in UTF-16 is not written into.
    const IniDocument onDiskBefore = file.Read();
    const std::string& before = onDiskBefore.Text();
    const bool utf16 = before.starts_with("\xFF\xFE") || before.starts_with("\xFE\xFF");
    const bool fits = document.Text().size() <= ini::kMaxFileBytes;
    const bool written = file.Edit([&](IniDocument& onDisk) {
        onDisk = document;
        return true;
    });
    if (written != (fits && !utf16))
        Finding("a write that fits failed, or one that does not was made");
    if (written && file.Read().Text() != document.Text())
        Finding("the file reads back otherwise than it was written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const int edits = input.ConsumeIntegralInRange(0, kMaxEdits);
    IniDocument document(input.ConsumeRandomLengthString());
    for (int i = 0; i < edits && input.remaining_bytes() > 0; ++i)
        Edit(input, document);
    WriteAndReadBack(document);
    return 0;
}
