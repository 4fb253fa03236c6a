// The file operations under the profile store: reading a small file with a size cap,
// an advisory lock that a killed process gives up by itself, and replacing a file so
// that a reader or a crash sees either the old text or the new one, never a mixture.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace profile {

enum class ReadStatus { kRead, kMissing, kUnreadable };

struct FileText {
    ReadStatus status = ReadStatus::kMissing;
    std::string text;
};

// Not a regular file, a read error, or more than maxBytes: unreadable, with no text.
FileText ReadSmallFile(const std::string& path, std::size_t maxBytes);

// An exclusive flock on a lock file of its own: the file it guards is replaced by rename,
// so a lock on that file itself would be left behind on the old copy.
class FileLock {
  public:
    // Waits at most `patience` for a lock held by another process; nothing in the program
    // may hang on a copy of it that got stuck.
    static std::optional<FileLock> Acquire(const std::string& lockPath,
                                           std::chrono::milliseconds patience);
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&&) = delete;
    FileLock(const FileLock&) = delete;
    ~FileLock();

  private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_;
};

// Writes the text to a temporary file beside `path`, syncs it and renames it over `path`.
// The caller holds the lock, so one temporary name serves every writer. An existing file's
// permissions are kept.
bool ReplaceFile(const std::string& path, std::string_view text);

}  // namespace profile
