/*
 * Reads small files whole, takes a lock through flock and replaces files by way of a temporary
 * one. A replacement goes in a fixed order: write the temporary file, sync it, rename it, then
 * sync the directory. Descriptors are held by small owners, so early returns close them. Failures
 * come back as a status, false or nullopt, not as exceptions of this code.
 */
#include "platform/profile/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <thread>
#include <utility>

namespace profile {
namespace {

// Owns one descriptor and closes it on every way out; a negative one means that the open failed.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Get() const { return fd_; }
    // Hands the descriptor over and leaves -1, so the destructor does not close it a second time.
    int Release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

// A write may take only part of the text, so the rest is offered again until none is left. An
// interrupted call is repeated.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Reads up to limit bytes; false on an error.
bool ReadUpTo(int fd, std::size_t limit, std::string& text) {
    char buffer[65536];
    while (text.size() < limit) {
        // Never asks for more than is left to the limit, so the text cannot grow past it.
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

// The rename is only durable once the directory entry is on disk too.
void SyncDirectoryOf(const std::string& path) {
    std::string directory = std::filesystem::path(path).parent_path().string();
    Descriptor fd(
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Best effort: the new file is already in place, so a failure here is not reported.
    if (fd.Get() >= 0)
        ::fsync(fd.Get());
}

bool WriteTemporary(const std::string& temporary, const std::string& path, std::string_view text) {
    ::unlink(temporary.c_str());  // a writer killed earlier may have left it
    // O_EXCL insists on creating the file, so nothing already standing under that name is written
    // to.
    Descriptor fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (fd.Get() < 0)
        return false;
    struct stat existing {};
    // The mode given to open is cut by the umask, so the old file's permission bits are set
    // explicitly. A new file keeps what open gave it.
    if (::stat(path.c_str(), &existing) == 0)
        ::fchmod(fd.Get(), existing.st_mode & 07777);
    // The data must be on disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    if (!WriteAll(fd.Get(), text) || ::fsync(fd.Get()) != 0)
        return false;
    // Closed by hand because close can report a write error that the destructor would drop.
    return ::close(fd.Release()) == 0;
}

}  // namespace

FileText ReadSmallFile(const std::string& path, std::size_t maxBytes) {
    // O_NONBLOCK keeps a FIFO put in the file's place from blocking the open.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) {
        return {errno == ENOENT ? ReadStatus::kMissing : ReadStatus::kUnreadable, {}};
    }
    struct stat info {};
    // Asks the open descriptor, not the path, so the answer is about the file that will be read.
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

// Tries at least once, even with no patience, then about every millisecond until the deadline.
// Errors other than a held lock or an interruption give up at once.
std::optional<FileLock> FileLock::Acquire(const std::string& lockPath,
                                          std::chrono::milliseconds patience) {
    Descriptor fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (fd.Get() < 0)
        return std::nullopt;
    auto deadline = std::chrono::steady_clock::now() + patience;
    while (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) ||
            std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return FileLock(fd.Release());
}

// The source is left with -1, so only the new object releases the lock.
FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock::~FileLock() {
    if (fd_ >= 0)
        ::close(fd_);  // closing the last descriptor releases the flock
}

// The temporary file lies in the same directory, since rename cannot cross file systems. On
// failure it is removed and the old file stays.
bool ReplaceFile(const std::string& path, std::string_view text) {
    std::string temporary = path + ".tmp";
    if (!WriteTemporary(temporary, path, text) || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncDirectoryOf(path);
    return true;
}

}  // namespace profile
