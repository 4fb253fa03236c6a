#include "platform/ini/ini_file.h"

#include <chrono>
#include <string_view>

namespace ini {
namespace {

constexpr std::chrono::milliseconds kLockPatience{5000};

constexpr files::ReplaceOptions kProfileReplacement{
    .maxBytes = kMaxFileBytes,
    .lockPatience = kLockPatience,
    .createFolders = true,
};

}  // namespace

bool InUtf16(std::string_view text) {
    return text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF");
}

std::shared_ptr<const IniDocument> IniFile::Current() const {
    // The identity is taken before the text, so a change in between only makes the next call
    // read once more.
    FileIdentity identity = IdentityOf(m_path);
    // A missing file has an identity too, so its empty document is cached and not rebuilt on each
    // lookup.
    if (!m_cache || !(m_cache->identity == identity)) {
        FileText file = ReadSmallFile(m_path, kMaxFileBytes);
        m_cache = Cached{
            identity, std::make_shared<const IniDocument>(
                          file.status == ReadStatus::kRead ? std::move(file.text) : std::string())};
    }
    return m_cache->document;
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const {
    return Current()->Find(section, key);
}

bool IniFile::Write(std::string_view section, std::string_view key, std::string_view value) {
    return Edit([&](IniDocument& document) { return document.Set(section, key, value); });
}

bool IniFile::RemoveSection(std::string_view section) {
    return Edit([&](IniDocument& document) {
        // The result is dropped because returning false here would make Edit report failure for a
        // section that was never there.
        document.RemoveSection(section);
        return true;
    });
}

bool IniFile::Edit(const std::function<bool(IniDocument&)>& change) {
    m_lastFailure.reset();
    files::Replacement replacement(m_path, kProfileReplacement);
    if (replacement.Refusal()) {
        m_lastFailure = replacement.Refusal();
        return false;
    }
    FileText file = ReadSmallFile(replacement.Target(), kMaxFileBytes);
    if (file.status == ReadStatus::kUnreadable) {
        // Rewriting a file we cannot read would lose what it holds.
        m_lastFailure = files::Failure{m_path, "it cannot be read as a profile"};
        return false;
    }
    if (InUtf16(file.text)) {
        m_lastFailure =
            files::Failure{m_path, "it is in UTF-16, which this program does not write"};
        return false;
    }
    IniDocument document(file.text);
    if (!change(document))
        return false;
    if (document.Text() == file.text)
        return true;
    m_lastFailure = replacement.Commit(document.Text());
    return !m_lastFailure;
}

}  // namespace ini
