#include "platform/ini/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "files/descriptor.h"

namespace ini {
namespace {

using files::Descriptor;

// Reads up to limit bytes; false on an error.
bool ReadUpTo(int fd, std::size_t limit, std::string& text) {
    char buffer[65536];
    while (text.size() < limit) {
        std::size_t wanted = std::min(sizeof buffer, limit - text.size());
        ssize_t got = ::read(fd, buffer, wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

}  // namespace

FileText ReadSmallFile(const std::string& path, std::size_t maxBytes) {
    // O_NONBLOCK keeps a FIFO put in the file's place from blocking the open.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) {
        return {errno == ENOENT ? ReadStatus::kMissing : ReadStatus::kUnreadable, {}};
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<unsigned long long>(info.st_size) > maxBytes) {
        return {ReadStatus::kUnreadable, {}};
    }
    FileText file{ReadStatus::kRead, {}};
    // One byte beyond the cap tells a file that grew after the fstat.
    if (!ReadUpTo(fd.Get(), maxBytes + 1, file.text) || file.text.size() > maxBytes) {
        return {ReadStatus::kUnreadable, {}};
    }
    return file;
}

FileIdentity IdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    constexpr long long kNanoseconds = 1000000000LL;
    return {true,
            info.st_dev,
            info.st_ino,
            info.st_size,
            info.st_mtim.tv_sec * kNanoseconds + info.st_mtim.tv_nsec,
            info.st_ctim.tv_sec * kNanoseconds + info.st_ctim.tv_nsec};
}

}  // namespace ini
