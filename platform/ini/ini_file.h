// An initialization file on disk: a read takes the file afresh whenever it has changed, and
// every change is a read-modify-write under the file's lock that replaces the file in one step.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_replacement.h"
#include "platform/ini/ini_document.h"
#include "platform/ini/small_file.h"

namespace ini {

// A profile file larger than this reads as empty and is not written: ours stays below
// 100 KB, and a file this size is not one we could rewrite without losing what it holds.
inline constexpr std::size_t kMaxFileBytes = 2 * 1024 * 1024;

// A profile that an editor saved as UTF-16, as Windows can read it. This program reads and
// writes 8-bit text: such a file reads as empty, and it is not written, since lines added to it
// would leave it in two encodings.
bool InUtf16(std::string_view text);

class IniFile {
  public:
    explicit IniFile(std::string path) : m_path(std::move(path)) {}

    const std::string& Path() const { return m_path; }

    // The file as it is now; a missing, unreadable or oversized file reads as an empty document.
    // The text is read again only when the file has changed since the last call.
    std::shared_ptr<const IniDocument> Current() const;
    IniDocument Read() const { return *Current(); }
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

    bool Write(std::string_view section, std::string_view key, std::string_view value);
    // True also when there was no such section.
    bool RemoveSection(std::string_view section);

    // Runs change on the current text under the lock and writes the result when it differs.
    // A change that returns false writes nothing. False when the file could not be locked,
    // read or replaced; the file is then as it was, and LastFailure tells why.
    bool Edit(const std::function<bool(IniDocument&)>& change);

    // Why the last Edit could not write the file; nothing when it could, or when it had
    // nothing to write.
    const std::optional<files::Failure>& LastFailure() const { return m_lastFailure; }

  private:
    struct Cached {
        FileIdentity identity;
        std::shared_ptr<const IniDocument> document;
    };

    std::string m_path;
    mutable std::optional<Cached> m_cache;
    std::optional<files::Failure> m_lastFailure;
};

}  // namespace ini
