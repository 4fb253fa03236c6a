// The one way every writer replaces a file, against what a careless user, another program or
// another user may have put at the path: one table of cases, each staged in a fresh folder.
#include "files/file_replacement.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/ini/scratch_directory.h"
#include "tests/support/unprivileged_user.h"

namespace {

using testing_support::GiveToUnprivileged;
using testing_support::ReadBytes;
using testing_support::RunningAsRoot;
using testing_support::WriteBytes;

// Staged files start with this text, so finding it again after a case shows that nothing was
// written.
const std::string kOld = "what the user had\n";
// The text is 24 bytes long, and the size cases are built on that: a limit of 24 lets it through,
// and a limit of 23 refuses it with "it would be larger than 23 bytes".
const std::string kNew = "what the program writes\n";

// lstat looks at the name itself and does not follow a link, so a check can tell a link that
// survived from a regular file that took its place. If the call fails, the test is marked as
// failed and the zeroed struct is returned, which matches no file type.
struct stat Lstat(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// The mask keeps the permission bits with set-uid, set-gid and sticky, and drops the file type.
mode_t ModeOf(const std::string& path) {
    return Lstat(path).st_mode & 07777;
}

bool IsLink(const std::string& path) {
    return S_ISLNK(Lstat(path).st_mode);
}

// A fresh folder that the unprivileged user may enter; its own files are made in it by hand.
struct Scene {
    testing_support::ScratchDirectory scratch;
    // It stays -1 unless a case takes the lock. Closing it in the destructor also lets the lock
    // go.
    int heldLock = -1;  // a descriptor of another copy of the program that holds the lock

    Scene() { ::chmod(scratch.File(".").c_str(), 0755); }
    // A copy would close the same descriptor a second time, so scenes are handed on by reference.
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene() {
        if (heldLock >= 0)
            ::close(heldLock);
    }
    std::string operator[](const std::string& name) const { return scratch.File(name); }

    // The mode given to mkdir is cut by the umask, which is 027 while a case is staged, so 01777
    // would come out as 01750. chmod ignores the umask and sets the exact mode. The name may lie
    // inside a folder staged earlier, as "shared/link" does for links.
    std::string Folder(const std::string& name, mode_t mode) const {
        const std::string path = scratch.File(name);
        EXPECT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
        EXPECT_EQ(::chmod(path.c_str(), mode), 0) << path;
        return path;
    }
    // The text goes in before the mode is set, so that a file staged as 0444 can still be filled
    // by a user whom permissions bind.
    std::string File(const std::string& name, mode_t mode = 0644) const {
        const std::string path = scratch.File(name);
        WriteBytes(path, kOld);
        EXPECT_EQ(::chmod(path.c_str(), mode), 0) << path;
        return path;
    }
    // The target is stored as given and need not exist. A relative one is resolved against the
    // folder of the link, not against the working directory.
    std::string Link(const std::string& name, const std::string& target) const {
        const std::string path = scratch.File(name);
        EXPECT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path;
        return path;
    }
    // Anything whose name marks it as a temporary file of a replacement.
    std::vector<std::string> Leftovers() const {
        // The search goes through subfolders too, since several cases stage their target one level
        // down. Lock files end in ".lock" and do not count.
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch.File("."))) {
            if (entry.path().filename().string().ends_with(".tmp"))
                found.push_back(entry.path().string());
        }
        return found;
    }
};

std::string Attribute(const std::string& path, const char* name) {
    char value[256];
    const ssize_t length = ::getxattr(path.c_str(), name, value, sizeof value);
    return length < 0 ? std::string() : std::string(value, static_cast<std::size_t>(length));
}

// An access control list as the kernel stores it: a version, then (tag, permissions, id)
// entries in the order of their tags; the owner's, group's, mask's and others' have no id.
std::string AccessList(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    };
    put(2, 4);
    for (const auto& [tag, permissions, id] : entries) {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    }
    return bytes;
}

constexpr std::uint32_t kNoId = 0xFFFFFFFF;
// Owner rw, user 1000 rw, group r, mask rw, others nothing: as setfacl -m u:1000:rw makes it.
const std::string kAccessList = AccessList(
    {{0x01, 6, kNoId}, {0x02, 6, 1000}, {0x04, 4, kNoId}, {0x10, 6, kNoId}, {0x20, 0, kNoId}});

// A stand-in for a device such as /dev/null: a real character device where this user may make
// one, else a socket, the other kind of node that nobody may replace by accident.
void MakeDeviceStandIn(const std::string& path) {
    // Making a device node normally needs privileges, so a failure here is expected for an
    // ordinary user and leads on to the socket.
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The struct starts zeroed and at most its size less one is copied, so the path stays
    // terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // It is bind that creates the node in the file system, and the node remains after the
    // descriptor is closed.
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// One row of the table. The test stages it, replaces the file as the chosen user, compares the
// outcome with the reason, and then lets the row inspect what is on disk.
struct Case {
    const char* name;
    // The case stages a file that belongs to another user, which only root can do.
    bool needsRoot;
    // The replacement runs as a user whom permissions bind.
    bool unprivileged;
    // It runs before any change of user. The scene is not const here, because the case with a held
    // lock has to store its descriptor in it.
    std::function<std::string(Scene&)> stage;  // gives the path to write
    files::ReplaceOptions options;
    // The text is compared whole with the reason of the failure, and also as the part in brackets
    // of the full message.
    std::string reason;  // empty: the file is written
    // It runs after the replacement, back under the user who started the test.
    std::function<void(const Scene&)> check;
};

// With no patience, a lock that is already taken shows up as a refusal straight away, and the test
// does not stall.
constexpr std::chrono::milliseconds kNoWait{0};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"a chain of the user's own links: the file at its end is written, the links stay",
         false,
         false,
         [](const Scene& s) {
             s.File("real.txt");
             s.Link("second", "real.txt");  // relative to its folder
             return s.Link("first", s["second"]);
         },
         {},
         "",
         [](const Scene& s) {
             EXPECT_TRUE(IsLink(s["first"]));
             EXPECT_TRUE(IsLink(s["second"]));
             EXPECT_EQ(ReadBytes(s["real.txt"]), kNew);
         }},
        {"another user's link in a shared sticky folder is not followed",
         true,
         false,
         [](const Scene& s) {
             s.File("victim.txt");
             s.Folder("shared", 01777);
             const std::string link = s.Link("shared/link", s["victim.txt"]);
             GiveToUnprivileged(link);
             return link;
         },
         {.lockPatience = kNoWait},
         "it is a symbolic link that another user made in a shared folder",
         [](const Scene& s) {
             EXPECT_EQ(ReadBytes(s["victim.txt"]), kOld);
             EXPECT_TRUE(IsLink(s["shared/link"]));
             EXPECT_FALSE(std::filesystem::exists(s["victim.txt.lock"]));
         }},
        {"another user's link in a folder only its owner writes is followed",
         true,
         false,
         [](const Scene& s) {
             s.File("real.txt");
             s.Folder("private", 0755);
             const std::string link = s.Link("private/link", s["real.txt"]);
             GiveToUnprivileged(link);
             return link;
         },
         {},
         "",
         [](const Scene& s) { EXPECT_EQ(ReadBytes(s["real.txt"]), kNew); }},
        {"the shared folder's owner's link is followed by another user",
         false,
         true,
         [](const Scene& s) {
             GiveToUnprivileged(s.Folder("mine", 0755));
             GiveToUnprivileged(s.File("mine/real.txt"));
             s.Folder("shared", 01777);
             return s.Link("shared/link", s["mine/real.txt"]);
         },
         {},
         "",
         [](const Scene& s) { EXPECT_EQ(ReadBytes(s["mine/real.txt"]), kNew); }},
        {"a FIFO is not replaced",
         false,
         false,
         [](const Scene& s) {
             EXPECT_EQ(::mkfifo(s["fifo"].c_str(), 0644), 0);
             return s["fifo"];
         },
         {},
         "it is not a regular file",
         [](const Scene& s) { EXPECT_TRUE(S_ISFIFO(Lstat(s["fifo"]).st_mode)); }},
        {"a device is not replaced",
         false,
         false,
         [](const Scene& s) {
             MakeDeviceStandIn(s["null"]);
             return s["null"];
         },
         {},
         "it is not a regular file",
         [](const Scene& s) {
             const mode_t type = Lstat(s["null"]).st_mode & S_IFMT;
             EXPECT_TRUE(type == S_IFCHR || type == S_IFSOCK) << type;
         }},
        {"a folder is not replaced",
         false,
         false,
         [](const Scene& s) { return s.Folder("folder", 0755); },
         {},
         "it is not a regular file",
         [](const Scene& s) { EXPECT_TRUE(std::filesystem::is_directory(s["folder"])); }},
        {"a read-only file is not replaced",
         false,
         true,
         [](const Scene& s) {
             GiveToUnprivileged(s.Folder("mine", 0755));
             const std::string file = s.File("mine/file.txt", 0444);
             GiveToUnprivileged(file);
             return file;
         },
         {},
         "it is read-only",
         [](const Scene& s) {
             EXPECT_EQ(ReadBytes(s["mine/file.txt"]), kOld);
             EXPECT_EQ(ModeOf(s["mine/file.txt"]), 0444u);
         }},
        {"a read-only folder keeps its file",
         false,
         true,
         [](const Scene& s) {
             const std::string folder = s.Folder("mine", 0555);
             GiveToUnprivileged(folder);
             const std::string file = s.File("mine/file.txt");
             GiveToUnprivileged(file);
             return file;
         },
         {},
         "its folder may not be written",
         [](const Scene& s) { EXPECT_EQ(ReadBytes(s["mine/file.txt"]), kOld); }},
        {"a read-only folder is named so by a writer that takes the lock too",
         false,
         true,
         [](const Scene& s) {
             const std::string folder = s.Folder("mine", 0555);
             GiveToUnprivileged(folder);
             const std::string file = s.File("mine/file.txt");
             GiveToUnprivileged(file);
             return file;
         },
         {.lockPatience = kNoWait},
         "its folder may not be written",
         [](const Scene& s) {
             EXPECT_EQ(ReadBytes(s["mine/file.txt"]), kOld);
             EXPECT_FALSE(std::filesystem::exists(s["mine/file.txt.lock"]));
         }},
        {"the old file's mode and owner are kept",
         false,
         false,
         [](const Scene& s) {
             const std::string file = s.File("file.txt", 0640);
             GiveToUnprivileged(file);
             return file;
         },
         {},
         "",
         [](const Scene& s) {
             EXPECT_EQ(ReadBytes(s["file.txt"]), kNew);
             EXPECT_EQ(ModeOf(s["file.txt"]), 0640u);
             EXPECT_EQ(Lstat(s["file.txt"]).st_uid, testing_support::Unprivileged().uid);
         }},
        {"a new file gets the mode the umask leaves",
         false,
         false,
         [](const Scene& s) { return s["new.txt"]; },
         {},
         "",
         [](const Scene& s) { EXPECT_EQ(ModeOf(s["new.txt"]), 0640u); }},
        {"a file exactly at the size limit is written",
         false,
         false,
         [](const Scene& s) { return s.File("file.txt"); },
         {.maxBytes = kNew.size()},
         "",
         [](const Scene& s) { EXPECT_EQ(ReadBytes(s["file.txt"]), kNew); }},
        {"a file beyond the size limit is not written",
         false,
         false,
         [](const Scene& s) { return s.File("file.txt"); },
         {.maxBytes = kNew.size() - 1},
         "it would be larger than " + std::to_string(kNew.size() - 1) + " bytes",
         [](const Scene& s) { EXPECT_EQ(ReadBytes(s["file.txt"]), kOld); }},
        // Left by a run as root, or by another user: readable, not writable.
        {"a lock file the user may not write still locks",
         false,
         true,
         [](const Scene& s) {
             GiveToUnprivileged(s.Folder("mine", 0755));
             const std::string file = s.File("mine/file.txt");
             GiveToUnprivileged(file);
             s.File("mine/file.txt.lock", 0444);
             return file;
         },
         {.lockPatience = kNoWait},
         "",
         [](const Scene& s) { EXPECT_EQ(ReadBytes(s["mine/file.txt"]), kNew); }},
        {"a lock file the user may not write, held by another copy, is reported",
         false,
         true,
         [](Scene& s) {
             GiveToUnprivileged(s.Folder("mine", 0755));
             const std::string file = s.File("mine/file.txt");
             GiveToUnprivileged(file);
             s.heldLock = ::open(s.File("mine/file.txt.lock", 0444).c_str(), O_RDONLY);
             EXPECT_EQ(::flock(s.heldLock, LOCK_EX), 0);
             return file;
         },
         {.lockPatience = std::chrono::milliseconds(20)},
         "another copy of the program is writing it",
         [](const Scene& s) { EXPECT_EQ(ReadBytes(s["mine/file.txt"]), kOld); }},
        {"the file's extended attributes and access control list stay with it",
         false,
         false,
         [](const Scene& s) {
             const std::string file = s.File("file.txt", 0660);
             EXPECT_EQ(::setxattr(file.c_str(), "user.note", "kept", 4, 0), 0);
             EXPECT_EQ(::setxattr(file.c_str(), "system.posix_acl_access", kAccessList.data(),
                                  kAccessList.size(), 0),
                       0);
             return file;
         },
         {},
         "",
         [](const Scene& s) {
             EXPECT_EQ(ReadBytes(s["file.txt"]), kNew);
             EXPECT_EQ(Attribute(s["file.txt"], "user.note"), "kept");
             EXPECT_EQ(Attribute(s["file.txt"], "system.posix_acl_access"), kAccessList);
             EXPECT_EQ(ModeOf(s["file.txt"]), 0660u);
         }},
        {"a name as long as a folder takes: the temporary name and the lock's are cut to fit",
         false,
         false,
         [](const Scene& s) { return s.File(std::string(251, 'n') + ".svg"); },
         {.lockPatience = kNoWait},
         "",
         [](const Scene& s) { EXPECT_EQ(ReadBytes(s[std::string(251, 'n') + ".svg"]), kNew); }},
        // The folder cannot be opened to bring the rename to the disk, but the file is written.
        {"a folder that the user may write but not read: the file is written and said so",
         true,
         true,
         [](const Scene& s) {
             const std::string folder = s.Folder("drop", 0733);
             GiveToUnprivileged(folder);
             EXPECT_EQ(::chmod(folder.c_str(), 0333), 0);
             return folder + "/file.txt";
         },
         {},
         "",
         [](const Scene& s) { EXPECT_EQ(ReadBytes(s["drop/file.txt"]), kNew); }},
        // Another copy of the program in the middle of its write: the write is refused with a
        // reason instead of waiting for ever or failing without a word.
        {"a lock held by another copy is reported",
         false,
         false,
         [](Scene& s) {
             const std::string file = s.File("file.txt");
             s.heldLock = ::open((file + ".lock").c_str(), O_RDONLY | O_CREAT, 0644);
             EXPECT_EQ(::flock(s.heldLock, LOCK_EX), 0);
             return file;
         },
         {.lockPatience = std::chrono::milliseconds(20)},
         "another copy of the program is writing it",
         [](const Scene& s) { EXPECT_EQ(ReadBytes(s["file.txt"]), kOld); }},
    };
    return cases;
}

TEST(FileReplacement, EachKindOfTarget) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !RunningAsRoot()) {
            std::cout << "not staged without root: " << c.name << "\n";
            continue;
        }
        Scene scene;
        const mode_t umask = ::umask(027);
        const std::string path = c.stage(scene);
        const auto replace = [&] {
            const std::optional<files::Failure> failure =
                files::Replacement(path, c.options).Commit(kNew);
            EXPECT_EQ(failure ? failure->reason : "", c.reason);
            if (failure) {
                EXPECT_EQ(failure->Message(),
                          "The file could not be written: " + path + " (" + c.reason + ")");
            }
        };
        if (c.unprivileged)
            testing_support::RunUnprivileged(replace);
        else
            replace();
        ::umask(umask);
        c.check(scene);
        EXPECT_EQ(scene.Leftovers(), std::vector<std::string>{});
    }
}

// The lock lasts from the start of a replacement to its end, so that what the caller read in
// between is still the file that the new bytes replace.
TEST(FileReplacement, TheLockLastsUntilTheReplacementGoes) {
    const Scene scene;
    const std::string file = scene.File("file.txt");
    {
        files::Replacement replacement(file, {.lockPatience = kNoWait});
        ASSERT_FALSE(replacement.Refusal().has_value());
        // The path is no link, so it is its own target.
        EXPECT_EQ(replacement.Target(), file);
        EXPECT_EQ(replacement.Commit(kNew), std::nullopt);
        // The first replacement has committed but is still alive, so it still holds the lock.
        // Committing does not release it; the end of the object does.
        files::Replacement second(file, {.lockPatience = kNoWait});
        ASSERT_TRUE(second.Refusal().has_value());
        // A refused replacement hands back the same refusal at commit and writes nothing, which
        // the later read of the file confirms.
        EXPECT_EQ(second.Commit("lost"), second.Refusal());
    }
    EXPECT_EQ(ReadBytes(file), kNew);
    // Both objects are gone at the end of the block, so the lock is free again.
    files::Replacement later(file, {.lockPatience = kNoWait});
    EXPECT_FALSE(later.Refusal().has_value());
}

}  // namespace
