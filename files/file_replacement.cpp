#include "files/file_replacement.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <thread>
#include <utility>

#include "files/descriptor.h"
#include "files/removed_on_signal.h"

namespace files {
namespace {

// The kernel gives up on a chain of links this long.
constexpr int kMaxLinkHops = 40;
// Fresh temporary names tried before a folder crowded with leftovers counts as unwritable.
constexpr int kTemporaryNameAttempts = 16;
// The longest name of a folder's entry that the file systems of Linux take, in bytes.
constexpr std::size_t kMaxNameBytes = 255;

constexpr std::string_view kNotRegular = "it is not a regular file";
constexpr std::string_view kForeignLink =
    "it is a symbolic link that another user made in a shared folder";
constexpr std::string_view kReadOnly = "it is read-only";
constexpr std::string_view kStandardStream =
    "it is where the program's standard input, output or error goes";
constexpr std::string_view kFolderReadOnly = "its folder may not be written";
constexpr std::string_view kLockNotRegular = "its lock file is not a regular file";
constexpr std::string_view kLockHeld = "another copy of the program is writing it";

std::string FolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// The rule of the kernel's fs.protected_symlinks: in a sticky folder that everyone may write,
// only links of the follower or of the folder's owner are followed, so that nobody can plant a
// link there that makes another user write a file of the planter's choice.
bool MayFollow(const std::string& link, const struct stat& linkInfo) {
    if (linkInfo.st_uid == ::geteuid())
        return true;
    struct stat folder {};
    if (::stat(FolderOf(link).c_str(), &folder) != 0)
        return false;
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    return (folder.st_mode & kShared) != kShared || folder.st_uid == linkInfo.st_uid;
}

std::optional<std::string> ReadLink(const std::string& link, std::size_t sizeHint) {
    std::string text(sizeHint + 1, '\0');
    for (;;) {
        ssize_t length = ::readlink(link.c_str(), text.data(), text.size());
        if (length < 0)
            return std::nullopt;
        if (static_cast<std::size_t>(length) < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            return text;
        }
        text.resize(text.size() * 2);  // the link was changed to a longer one meanwhile
    }
}

// Whether a link is one of the kernel's files about processes, such as /dev/stdout's target
// /proc/self/fd/1: there a link to a pipe or a socket reads "pipe:[N]", no path at all.
bool AmongProcessFiles(const struct stat& linkInfo) {
    struct stat proc {};
    return ::stat("/proc", &proc) == 0 && proc.st_dev == linkInfo.st_dev;
}

struct Resolved {
    std::string target;
    std::string_view refusal;  // empty: none
    int error = 0;             // an errno, when the path could not be looked at
};

Resolved Resolve(const std::string& path) {
    std::string current = path;
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0)
            return {current, {}, errno == ENOENT ? 0 : errno};
        if (!S_ISLNK(info.st_mode))
            return {current, {}, 0};
        if (hops == kMaxLinkHops)
            return {current, {}, ELOOP};
        if (!MayFollow(current, info))
            return {current, kForeignLink, 0};
        std::optional<std::string> text =
            ReadLink(current, static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)));
        if (!text)
            return {current, {}, errno};
        if (!text->starts_with('/') && AmongProcessFiles(info))
            return {current, kNotRegular, 0};
        current = text->starts_with('/') ? *text : FolderOf(current) + "/" + *text;
    }
}

// Whether the file is the one behind standard input, output or error, as /dev/stdout or a
// shell's redirection makes it: replacing it would cut the stream off from its file.
bool IsStandardStream(const struct stat& info) {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        struct stat stream {};
        if (::fstat(fd, &stream) == 0 && stream.st_dev == info.st_dev &&
            stream.st_ino == info.st_ino)
            return true;
    }
    return false;
}

// What stands at the target now: nothing, or a regular file this user may write.
struct Existing {
    bool exists = false;
    struct stat info {};
    std::string_view refusal;
    int error = 0;
};

Existing Examine(const std::string& target) {
    Existing existing;
    if (::lstat(target.c_str(), &existing.info) != 0) {
        existing.error = errno == ENOENT ? 0 : errno;
        return existing;
    }
    existing.exists = true;
    if (!S_ISREG(existing.info.st_mode)) {
        existing.refusal = kNotRegular;
    } else if (IsStandardStream(existing.info)) {
        existing.refusal = kStandardStream;
    } else if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        // The rename would replace it all the same; a file its owner made read-only stays so.
        if (errno == EACCES)
            existing.refusal = kReadOnly;
        else
            existing.error = errno;
    }
    return existing;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A name beside the file's: `before`, as much of the file's name as the folder's room for a
// name leaves, and `after`.
std::string BesideIt(const std::string& target, std::string_view before, std::string_view after) {
    std::filesystem::path path(target);
    const std::string name = path.filename().string();
    path.replace_filename(std::string(before) +
                          name.substr(0, kMaxNameBytes - before.size() - after.size()) +
                          std::string(after));
    return path.string();
}

// ".NAME.SALT.tmp".
std::string TemporaryName(const std::string& target, unsigned salt) {
    return BesideIt(target, ".", "." + std::to_string(salt) + ".tmp");
}

// "NAME.lock". Files whose long names begin alike share a lock, which only makes their writers
// take turns.
std::string LockName(const std::string& target) {
    return BesideIt(target, "", ".lock");
}

// The temporary file beside the target, made by this call alone: an exclusive creation never
// opens a file or follows a link that someone else put there.
int CreateTemporary(const std::string& target, std::string& name) {
    std::random_device entropy;
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        name = TemporaryName(target, entropy());
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The extended attributes of the old file, its access control lists among them, one by one.
// One that the writer may not set, such as another user's security label, stays behind, as the
// owner does below.
void CopyAttributes(const std::string& old, int fd) {
    const ssize_t size = ::listxattr(old.c_str(), nullptr, 0);
    if (size <= 0)
        return;
    std::string names(static_cast<std::size_t>(size), '\0');
    const ssize_t listed = ::listxattr(old.c_str(), names.data(), names.size());
    if (listed <= 0)
        return;  // more were added meanwhile
    names.resize(static_cast<std::size_t>(listed));
    const char* const end = names.c_str() + names.size();
    for (const char* name = names.c_str(); name < end; name += std::strlen(name) + 1) {
        const ssize_t room = ::getxattr(old.c_str(), name, nullptr, 0);
        if (room < 0)
            continue;
        std::string value(static_cast<std::size_t>(room), '\0');
        const ssize_t length = ::getxattr(old.c_str(), name, value.data(), value.size());
        if (length >= 0)
            (void)::fsetxattr(fd, name, value.data(), static_cast<std::size_t>(length), 0);
    }
}

// The owner first: changing it clears the set-user-ID bits, which the mode then restores.
// Only root, or an owner changing to one of its groups, may give a file away; the new file is
// then simply the writer's. An access control list comes last, as setting the mode would
// change its mask.
void TakeOver(int fd, const std::string& old, const struct stat& oldInfo) {
    if (::fchown(fd, oldInfo.st_uid, oldInfo.st_gid) != 0) {
        // Where the group alone cannot be taken over either, the file stays the writer's.
        [[maybe_unused]] const int groupTaken =
            ::fchown(fd, static_cast<uid_t>(-1), oldInfo.st_gid);
    }
    (void)::fchmod(fd, oldInfo.st_mode & 07777);
    CopyAttributes(old, fd);
}

// The rename is only durable once the folder's entry is on disk too. A folder that the writer
// may write but not read cannot be opened for that; the file is written all the same.
int SyncFolder(const std::string& target) {
    Descriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0)
        return errno == EACCES ? 0 : errno;
    if (::fsync(folder.Get()) != 0)
        return errno;
    return 0;
}

}  // namespace

std::string Failure::Message() const {
    return "The file could not be written: " + path + " (" + reason + ")";
}

Replacement::Replacement(std::string path, const ReplaceOptions& options)
    : m_path(std::move(path)), m_options(options) {
    Resolved resolved = Resolve(m_path);
    m_target = std::move(resolved.target);
    if (!resolved.refusal.empty()) {
        m_refusal = Fail(std::string(resolved.refusal));
        return;
    }
    if (resolved.error != 0) {
        m_refusal = FailWithErrno(resolved.error);
        return;
    }
    Existing existing = Examine(m_target);
    if (!existing.refusal.empty() || existing.error != 0) {
        m_refusal = existing.error != 0 ? FailWithErrno(existing.error)
                                        : Fail(std::string(existing.refusal));
        return;
    }
    if (m_options.createFolders && !existing.exists) {
        std::error_code ignored;  // a folder that could not be made fails below, with its reason
        std::filesystem::create_directories(FolderOf(m_target), ignored);
    }
    if (m_options.lockPatience)
        m_refusal = TakeLock(*m_options.lockPatience);
}

std::optional<Failure> Replacement::TakeLock(std::chrono::milliseconds patience) {
    // Read-only is enough for flock, and it also opens a lock file that another user left.
    Descriptor lock(::open(LockName(m_target).c_str(),
                           O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                           0666));
    if (lock.Get() < 0) {
        const int error = errno;
        // A missing lock file is made here, which a folder that may not be written refuses.
        if (error == EACCES && ::access(LockName(m_target).c_str(), F_OK) != 0)
            return Fail(std::string(kFolderReadOnly));
        return FailWithErrno(error);
    }
    struct stat lockInfo {};
    if (::fstat(lock.Get(), &lockInfo) != 0)
        return FailWithErrno(errno);
    if (!S_ISREG(lockInfo.st_mode))
        return Fail(std::string(kLockNotRegular));
    auto deadline = std::chrono::steady_clock::now() + patience;
    while (::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return FailWithErrno(errno);
        if (std::chrono::steady_clock::now() >= deadline)
            return Fail(std::string(kLockHeld));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_lockFd = lock.Release();
    return std::nullopt;
}

Replacement::~Replacement() {
    if (m_lockFd >= 0)
        ::close(m_lockFd);  // closing the last descriptor gives up the flock
}

std::optional<Failure> Replacement::Commit(std::string_view bytes) {
    if (m_refusal)
        return m_refusal;
    if (bytes.size() > m_options.maxBytes)
        return Fail("it would be larger than " + std::to_string(m_options.maxBytes) + " bytes");
    // Looked at again: the file may have been changed since the replacement began.
    Existing existing = Examine(m_target);
    if (!existing.refusal.empty())
        return Fail(std::string(existing.refusal));
    if (existing.error != 0)
        return FailWithErrno(existing.error);

    std::string temporary;
    Descriptor fd(CreateTemporary(m_target, temporary));
    if (fd.Get() < 0) {
        // The new file is made beside the old one, which itself may well be writable.
        return errno == EACCES ? Fail(std::string(kFolderReadOnly)) : FailWithErrno(errno);
    }
    const RemovedOnSignal interrupted(temporary);
    if (existing.exists)
        TakeOver(fd.Get(), m_target, existing.info);
    if (!WriteAll(fd.Get(), bytes) || ::fsync(fd.Get()) != 0 || ::close(fd.Release()) != 0 ||
        ::rename(temporary.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return FailWithErrno(error);
    }
    if (int error = SyncFolder(m_target); error != 0)
        return FailWithErrno(error);
    return std::nullopt;
}

Failure Replacement::Fail(std::string reason) const {
    return Failure{m_path, std::move(reason)};
}

Failure Replacement::FailWithErrno(int error) const {
    return Fail(std::strerror(error));
}

std::string TargetOf(const std::string& path) {
    return Resolve(path).target;
}

}  // namespace files
