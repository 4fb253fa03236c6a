#include "cli/file_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/ini/ini_file.h"
#include "settings/profile.h"

namespace cli {
namespace {

// `status` is what stands at the path. Nothing is opened here: a FIFO opened and closed before
// the real read would lose what its writer sent.
std::optional<std::string> Unreadable(const std::string& path, std::string_view what,
                                      struct stat& status) {
    const std::string named = std::string(what) + " " + path;
    if (stat(path.c_str(), &status) != 0) {
        return errno == ENOENT ? named + " does not exist" : named + ": " + std::strerror(errno);
    }
    if (S_ISDIR(status.st_mode)) {
        return named + " is a folder";
    }
    if (faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0) {
        return named + " cannot be read: " + std::strerror(errno);
    }
    return std::nullopt;
}

// The profile is read whole, as the window program reads it, and only from a regular file of
// a bounded size in 8-bit text; any other would read as empty and its symbols as unknown.
std::optional<std::string> UnreadableProfile(const std::string& path) {
    struct stat status {};
    if (std::optional<std::string> why = Unreadable(path, "the profile", status)) {
        return why;
    }
    const std::string named = "the profile " + path;
    if (!S_ISREG(status.st_mode)) {
        return named + " is not a regular file";
    }
    if (static_cast<std::uintmax_t>(status.st_size) > ini::kMaxFileBytes) {
        return named + " is larger than " + std::to_string(ini::kMaxFileBytes) + " bytes";
    }
    // Its first two bytes tell; the store reads the whole of it later.
    char start[2] = {};
    ssize_t got = 0;
    if (const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        got = read(fd, start, sizeof start);
        close(fd);
    }
    if (got > 0 && ini::InUtf16(std::string_view(start, static_cast<std::size_t>(got)))) {
        return named + " is in UTF-16, which this program does not read";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> FirstUnreadableFile(const Options& options) {
    struct stat status {};
    std::string profile = options.profilePath;
    if (profile.empty()) {
        profile = settings::ChosenProfilePath();
        if (!profile.empty() && lstat(profile.c_str(), &status) != 0) {
            profile.clear();
        }
    }
    if (!profile.empty()) {
        if (std::optional<std::string> why = UnreadableProfile(profile)) {
            return why;
        }
    }
    for (const Source& source : options.sources) {
        if (source.kind == SourceKind::File) {
            if (std::optional<std::string> why = Unreadable(source.text, "the file", status)) {
                return why;
            }
        }
    }
    return std::nullopt;
}

}  // namespace cli
