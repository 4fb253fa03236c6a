/*
 * Looks up and changes entries of an INI file, loading it afresh for each call. Reads take no
 * lock, since writers replace the file by rename. Changes go through Edit, which locks, reads,
 * applies the change and writes back only if the text differs.
 */
#include "platform/profile/ini_file.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/profile/atomic_file.h"

namespace profile {
namespace {

constexpr std::chrono::milliseconds kLockPatience{5000};

// Replacing a symbolic link would cut it off from the file it names; write that file.
std::string WriteTarget(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error))
        return path;
    // Follows the whole chain of links, so the lock and the temporary file also lie beside the
    // real file.
    std::filesystem::path target = std::filesystem::canonical(path, error);
    return error ? path : target.string();
}

void CreateParentDirectory(const std::string& path) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code error;
    if (!parent.empty())
        std::filesystem::create_directories(parent, error);
}

}  // namespace

IniDocument IniFile::Read() const {
    FileText file = ReadSmallFile(path_, kMaxFileBytes);
    // For a lookup, a missing or unreadable file counts as empty.
    return IniDocument(file.status == ReadStatus::kRead ? std::move(file.text) : std::string());
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const {
    return Read().Find(section, key);
}

bool IniFile::Write(std::string_view section, std::string_view key, std::string_view value) {
    return Edit([&](IniDocument& document) { return document.Set(section, key, value); });
}

bool IniFile::RemoveSection(std::string_view section) {
    return Edit([&](IniDocument& document) {
        document.RemoveSection(section);
        return true;
    });
}

// Answers false when the lock, the read, the change itself or the write fails.
bool IniFile::Edit(const std::function<bool(IniDocument&)>& change) {
    std::string target = WriteTarget(path_);
    CreateParentDirectory(target);
    std::optional<FileLock> lock = FileLock::Acquire(target + ".lock", kLockPatience);
    if (!lock)
        return false;
    // Read only once the lock is held, or another process's change made in between would be lost.
    FileText file = ReadSmallFile(target, kMaxFileBytes);
    // Going on with an empty text would overwrite contents that could not be read. A missing file
    // is fine and starts empty.
    if (file.status == ReadStatus::kUnreadable)
        return false;
    IniDocument document(file.text);
    if (!change(document))
        return false;
    // Nothing changed, so the file is not touched and the call still succeeds.
    if (document.Text() == file.text)
        return true;
    return ReplaceFile(target, document.Text());
}

}  // namespace profile
