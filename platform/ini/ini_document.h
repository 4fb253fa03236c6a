// The text of an initialization file, read and edited the way files written on Windows
// expect: "[Section]" and "key=value" lines, names matched without regard to letter case,
// and every line that an edit does not touch kept byte for byte.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace ini {

// A longer line is kept as it stands but never read: nothing this program writes comes
// near it, and holding it as a value would only carry garbage into the program.
inline constexpr std::size_t kMaxLineBytes = 64 * 1024;

class IniDocument {
  public:
    IniDocument() = default;
    explicit IniDocument(std::string text) : m_text(std::move(text)) {}

    const std::string& Text() const { return m_text; }

    // The value, trimmed of blanks, of the first such key in the first such section.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

    // Line breaks in the names and the value become blanks, so a value can never add lines.
    // False, and nothing changed, when a name cannot be written: empty, or a key that holds
    // '=' or starts with ';' or '[', or a line longer than kMaxLineBytes.
    bool Set(std::string_view section, std::string_view key, std::string_view value);

    // Removes every section of that name with its lines; comment lines just above the next
    // section stay, as they usually describe that one. False when there was none.
    bool RemoveSection(std::string_view section);

  private:
    // Where the value of each findable key stands in the text, by section and key name folded
    // to lower case. Built by the first Find and dropped by every change, so that the many
    // lookups of one calculation do not each read through a large file.
    using Index = std::unordered_map<std::string, std::pair<std::size_t, std::size_t>>;
    const Index& Lookup() const;

    std::string m_text;
    mutable std::shared_ptr<const Index> m_index;
};

}  // namespace ini
