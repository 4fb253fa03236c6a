// The one way this program replaces a file. The new bytes go to a temporary file beside the
// file, reach the disk and are renamed over it, so that a reader or a crash sees the old file
// or the new one, never a part of either. A symbolic link at the path stays a link and the file
// it names is replaced, but only a link the kernel would let this user follow; a path that is
// not a regular file, or that the user may not write, is left alone, and the caller is told why.
// The new file keeps the old one's owner, mode and extended attributes (access control lists
// among them) as far as the user may set them. Other names of the old file, hard links, are
// parted from it and keep the old bytes, as a backup made of links needs them to.
#pragma once

#include <chrono>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace files {

// Why a file was not written, in words for the user.
struct Failure {
    std::string path;  // as the caller named it
    std::string reason;

    // "The file could not be written: PATH (REASON)"
    std::string Message() const;
    bool operator==(const Failure&) const = default;
};

struct ReplaceOptions {
    // A reader that takes no more than this would see nothing of a longer file.
    std::size_t maxBytes = std::numeric_limits<std::size_t>::max();
    // When set, the file's lock "<file>.lock" is held from the start of the replacement to its
    // end, waiting at most this long for another writer. Writers that read the file before they
    // replace it need it; the lock file stays, as removing it would race with the next writer.
    std::optional<std::chrono::milliseconds> lockPatience{};
    // The missing folders of the file are made first.
    bool createFolders = false;
};

// One replacement, begun on construction and finished by Commit. The lock, when asked for, is
// held until the object goes, so that the caller can read the file and write it in one step.
class Replacement {
  public:
    explicit Replacement(std::string path, const ReplaceOptions& options = {});
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    ~Replacement();

    // Set when the file may not be replaced; Commit then writes nothing and returns it.
    const std::optional<Failure>& Refusal() const { return m_refusal; }
    // The file that Commit replaces: the path with its links followed.
    const std::string& Target() const { return m_target; }

    // Nothing when the bytes are the file now; otherwise why not, and the old file is untouched.
    std::optional<Failure> Commit(std::string_view bytes);

  private:
    // Holds the lock beside the target from now until the object goes, or says why it cannot.
    std::optional<Failure> TakeLock(std::chrono::milliseconds patience);
    Failure Fail(std::string reason) const;
    Failure FailWithErrno(int error) const;

    std::string m_path;
    ReplaceOptions m_options;
    std::string m_target;
    std::optional<Failure> m_refusal;
    int m_lockFd = -1;
};

// The file that a replacement of the path writes: the path with the links it may follow
// followed; for two paths of one file, the same text once both are made canonical.
std::string TargetOf(const std::string& path);

}  // namespace files
