// Runs a part of a test as a user whom permissions bind. The tests run as root in CI, where a
// read-only file or folder binds nobody; there the part runs in a child process that has given
// up root for the user "nobody", as `setpriv --reuid=nobody --regid=nogroup --clear-groups` does.
// Run by anyone else, the part runs in the test itself.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace testing_support {

inline bool RunningAsRoot() {
    return ::geteuid() == 0;
}

struct UnprivilegedUser {
    uid_t uid;
    gid_t gid;
};

// The user that RunUnprivileged runs as: "nobody" under root, the current user otherwise.
inline UnprivilegedUser Unprivileged() {
    if (!RunningAsRoot())
        return {::geteuid(), ::getegid()};
    const passwd* nobody = ::getpwnam("nobody");
    const group* nogroup = ::getgrnam("nogroup");
    return {nobody ? nobody->pw_uid : 65534, nogroup ? nogroup->gr_gid : 65534};
}

// Makes the path the unprivileged user's, so that the part can work in it.
inline void GiveToUnprivileged(const std::string& path) {
    if (!RunningAsRoot())
        return;
    const UnprivilegedUser user = Unprivileged();
    EXPECT_EQ(::lchown(path.c_str(), user.uid, user.gid), 0) << path;
}

// The part's expectations are checked in the child; its failures print there and fail the test.
inline void RunUnprivileged(const std::function<void()>& part) {
    if (!RunningAsRoot()) {
        part();
        return;
    }
    std::fflush(stdout);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const UnprivilegedUser user = Unprivileged();
        if (::setgroups(0, nullptr) != 0 || ::setresgid(user.gid, user.gid, user.gid) != 0 ||
            ::setresuid(user.uid, user.uid, user.uid) != 0) {
            std::fprintf(stderr, "could not become the unprivileged user\n");
            ::_exit(2);
        }
        part();
        std::fflush(stdout);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the part run as the unprivileged user failed (its messages are above)";
}

}  // namespace testing_support
