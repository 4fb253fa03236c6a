#include "platform/ini/ini_document.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ini {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kNone = std::string_view::npos;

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

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Windows compares these names without regard to case; only ASCII letters fold here, as the
// program's texts are single-byte and its own names are plain ASCII.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        c = Lower(c);
    return folded;
}

// Names hold no line break, so it cannot join two names into the key of two others.
std::string IndexKey(std::string_view section, std::string_view key) {
    return Folded(section) + '\n' + Folded(key);
}

std::string WithoutLineBreaks(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return out;
}

std::string CleanName(std::string_view name) {
    return std::string(Trim(WithoutLineBreaks(name)));
}

bool IsWritableKey(std::string_view key) {
    return !key.empty() && key.find('=') == kNone && key.front() != ';' && key.front() != '[';
}

// One line of the text: its content runs from begin to contentEnd, its line end (CRLF, LF
// or none for a last line without one) from contentEnd to next.
struct Line {
    std::size_t begin = 0;
    std::size_t contentEnd = 0;
    std::size_t next = 0;
};

enum class Kind { kBlank, kComment, kSection, kKey, kOther };

struct Parsed {
    Kind kind = Kind::kOther;
    std::string_view name;
    std::size_t valueBegin = 0;  // in the content: where the value starts after '=' and blanks
};

Parsed ParseOverlong(std::string_view content) {
    // An unreadable header still ends the section above it, so its keys are not taken for
    // that section's; the empty name matches no section.
    Parsed parsed;
    if (Trim(content).starts_with('['))
        parsed.kind = Kind::kSection;
    return parsed;
}

Parsed ParseKey(std::string_view content, std::size_t lead, std::size_t equals) {
    Parsed parsed{Kind::kKey, Trim(content.substr(lead, equals - lead)), equals + 1};
    while (parsed.valueBegin < content.size() && IsBlank(content[parsed.valueBegin])) {
        ++parsed.valueBegin;
    }
    return parsed;
}

Parsed Parse(std::string_view content) {
    if (content.size() > kMaxLineBytes)
        return ParseOverlong(content);
    std::size_t lead = 0;
    while (lead < content.size() && IsBlank(content[lead]))
        ++lead;
    if (lead == content.size())
        return {Kind::kBlank, {}, 0};
    if (content[lead] == ';')
        return {Kind::kComment, {}, 0};
    if (content[lead] == '[') {
        std::size_t close = content.rfind(']');
        if (close != kNone && close > lead) {
            return {Kind::kSection, Trim(content.substr(lead + 1, close - lead - 1)), 0};
        }
    }
    std::size_t equals = content.find('=', lead);
    if (equals == kNone)
        return {};
    return ParseKey(content, lead, equals);
}

// Calls visit(line, parsed) for every line in order until it returns false.
template <class Visit>
void ForEachLine(std::string_view text, Visit visit) {
    std::size_t pos = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    while (pos < text.size()) {
        Line line{pos, text.size(), text.size()};
        std::size_t newline = text.find('\n', pos);
        if (newline != kNone) {
            line.next = newline + 1;
            line.contentEnd = (newline > pos && text[newline - 1] == '\r') ? newline - 1 : newline;
        }
        if (!visit(line, Parse(text.substr(line.begin, line.contentEnd - line.begin))))
            return;
        pos = line.next;
    }
}

// Lines we add follow the file's own line ends; a new file gets LF.
std::string LineEndOf(std::string_view text) {
    std::size_t newline = text.find('\n');
    return (newline != kNone && newline > 0 && text[newline - 1] == '\r') ? "\r\n" : "\n";
}

// Where a key of the first section of a name stands, and the line a new key goes after.
struct KeyPlace {
    bool sectionFound = false;
    Line anchor;
    bool keyFound = false;
    Line keyLine;
    std::size_t valueBegin = 0;
};

KeyPlace LocateKey(std::string_view text, std::string_view section, std::string_view key) {
    KeyPlace place;
    bool inSection = false;
    ForEachLine(text, [&](const Line& line, const Parsed& parsed) {
        if (parsed.kind == Kind::kSection) {
            if (inSection)
                return false;
            inSection = SameName(parsed.name, section);
            place.sectionFound = inSection;
            place.anchor = line;
            return true;
        }
        if (!inSection || parsed.kind != Kind::kKey)
            return true;
        place.anchor = line;
        if (!SameName(parsed.name, key))
            return true;
        place.keyFound = true;
        place.keyLine = line;
        place.valueBegin = line.begin + parsed.valueBegin;
        return false;
    });
    return place;
}

bool EndsWithBlankLine(std::string_view text) {
    Kind last = Kind::kBlank;
    ForEachLine(text, [&](const Line&, const Parsed& parsed) {
        last = parsed.kind;
        return true;
    });
    return last == Kind::kBlank;
}

// Only the value is replaced: the key keeps its spelling and the line its end.
bool ReplaceValue(std::string& text, const KeyPlace& place, const std::string& value) {
    if (place.valueBegin - place.keyLine.begin + value.size() > kMaxLineBytes)
        return false;
    std::size_t length = place.keyLine.contentEnd - place.valueBegin;
    if (text.compare(place.valueBegin, length, value) != 0) {
        text.replace(place.valueBegin, length, value);
    }
    return true;
}

void InsertAfter(std::string& text, const Line& anchor, const std::string& lines,
                 const std::string& lineEnd) {
    bool unterminated = anchor.next == anchor.contentEnd;
    text.insert(anchor.next, (unterminated ? lineEnd : std::string()) + lines);
}

// A new section goes at the end, after a blank line as Windows sets sections apart.
void AppendSection(std::string& text, const std::string& lines, const std::string& lineEnd) {
    bool hasLines = text.size() > (text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0);
    std::string added;
    if (hasLines && text.back() != '\n')
        added += lineEnd;
    if (hasLines && !EndsWithBlankLine(text))
        added += lineEnd;
    text += added + lines;
}

// The stretches [begin, end) that removing the sections of a name takes out.
std::vector<std::pair<std::size_t, std::size_t>> SectionStretches(std::string_view text,
                                                                  std::string_view section) {
    std::vector<std::pair<std::size_t, std::size_t>> stretches;
    bool removing = false;
    std::size_t start = 0;
    std::size_t tailComment = kNone;  // first comment of the blank and comment lines at the end
    ForEachLine(text, [&](const Line& line, const Parsed& parsed) {
        if (parsed.kind == Kind::kSection) {
            if (removing)
                stretches.emplace_back(start, std::min(tailComment, line.begin));
            removing = SameName(parsed.name, section);
            start = line.begin;
            tailComment = kNone;
        } else if (parsed.kind == Kind::kComment) {
            if (tailComment == kNone)
                tailComment = line.begin;
        } else if (parsed.kind != Kind::kBlank) {
            tailComment = kNone;
        }
        return true;
    });
    if (removing)
        stretches.emplace_back(start, text.size());
    return stretches;
}

}  // namespace

// What LocateKey finds, for every key at once: only the first section of a name counts, and in
// it the first key of a name.
const IniDocument::Index& IniDocument::Lookup() const {
    if (m_index)
        return *m_index;
    auto index = std::make_shared<Index>();
    std::unordered_set<std::string> sections;
    std::string current;
    bool inSection = false;
    ForEachLine(m_text, [&](const Line& line, const Parsed& parsed) {
        if (parsed.kind == Kind::kSection) {
            current = Folded(parsed.name);
            inSection = sections.insert(current).second;
        } else if (inSection && parsed.kind == Kind::kKey) {
            std::string_view content(m_text.data() + line.begin + parsed.valueBegin,
                                     line.contentEnd - line.begin - parsed.valueBegin);
            std::string_view value = Trim(content);
            index->try_emplace(IndexKey(current, parsed.name),
                               static_cast<std::size_t>(value.data() - m_text.data()),
                               value.size());
        }
        return true;
    });
    m_index = std::move(index);
    return *m_index;
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const {
    std::string sectionName = CleanName(section);
    std::string keyName = CleanName(key);
    if (sectionName.empty() || keyName.empty())
        return std::nullopt;
    const Index& index = Lookup();
    auto found = index.find(IndexKey(sectionName, keyName));
    if (found == index.end())
        return std::nullopt;
    return m_text.substr(found->second.first, found->second.second);
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    std::string sectionName = CleanName(section);
    std::string keyName = CleanName(key);
    std::string cleanValue = WithoutLineBreaks(value);
    // A line we could not read back is not worth writing.
    if (sectionName.empty() || sectionName.size() + 2 > kMaxLineBytes || !IsWritableKey(keyName) ||
        keyName.size() + 1 + cleanValue.size() > kMaxLineBytes) {
        return false;
    }
    KeyPlace place = LocateKey(m_text, sectionName, keyName);
    m_index.reset();
    if (place.keyFound)
        return ReplaceValue(m_text, place, cleanValue);
    std::string lineEnd = LineEndOf(m_text);
    std::string keyLine = keyName + "=" + cleanValue + lineEnd;
    if (place.sectionFound) {
        InsertAfter(m_text, place.anchor, keyLine, lineEnd);
    } else {
        AppendSection(m_text, "[" + sectionName + "]" + lineEnd + keyLine, lineEnd);
    }
    return true;
}

bool IniDocument::RemoveSection(std::string_view section) {
    std::string name = CleanName(section);
    if (name.empty())
        return false;
    auto stretches = SectionStretches(m_text, name);
    if (stretches.empty())
        return false;
    m_index.reset();
    std::string kept;
    std::size_t from = 0;
    for (auto [begin, end] : stretches) {
        kept.append(m_text, from, begin - from);
        from = end;
    }
    kept.append(m_text, from, std::string::npos);
    m_text = std::move(kept);
    return true;
}

}  // namespace ini
