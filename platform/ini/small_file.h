// Reading a small file whole, with a cap on its size, and the identity by which a reader tells
// whether the file has changed since it was read.
#pragma once

#include <cstddef>
#include <string>

#include <sys/types.h>

namespace ini {

enum class ReadStatus { kRead, kMissing, kUnreadable };

struct FileText {
    ReadStatus status = ReadStatus::kMissing;
    std::string text;
};

// Not a regular file, a read error, or more than maxBytes: unreadable, with no text.
FileText ReadSmallFile(const std::string& path, std::size_t maxBytes);

// Every replacement makes a new file, and an edit in place changes the times or the size; the
// same identity means the same text.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified = 0;  // nanoseconds
    long long changed = 0;   // nanoseconds, of the inode
    bool operator==(const FileIdentity&) const = default;
};

// What stands at the path now, links followed; a path that cannot be looked at counts as missing.
FileIdentity IdentityOf(const std::string& path);

}  // namespace ini
