// The command-line calculator's diagram files at paths where something other than a file of the
// user's already stands: what it writes, what it leaves alone and what it tells.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/platform/ini/scratch_directory.h"
#include "tests/support/unprivileged_user.h"

namespace {

using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Everything the calculator prints on standard output for Br2. The tests share it because a
// diagram that cannot be written must not cost the user this listing. The middle number agrees
// with the share scaled to the largest one: 25.69 of 49.99 gives 51, 24.31 gives 49.
const std::string kResults =
    "Formula: Br2\nMass No.: 158\nIsotope Distribution:\n158 51 25.69%\n160 100 49.99%\n"
    "162 49 24.31%\n";

struct Outcome {
    // Stays -1 unless the run ended by exiting, so it equals none of the expected codes 0, 1 and
    // 2.
    int status = -1;
    std::string out;
    std::string err;
};

// valdron-calc with these arguments, as the unprivileged user when asked and the tests run as root.
Outcome Calculate(const testing_support::ScratchDirectory& dir, const std::string& arguments,
                  bool unprivileged = false) {
    // Switching to another user takes root's rights; a test run by anyone else keeps its own
    // account, which file modes bind already.
    const std::string prefix = unprivileged && testing_support::RunningAsRoot()
                                   ? "setpriv --reuid=nobody --regid=nogroup --clear-groups "
                                   : "";
    // The shell opens both capture files before it starts setpriv, so they are created with the
    // tests' own rights even when the calculator runs as nobody. Paths go in unquoted and must
    // hold no blanks or shell characters.
    const std::string command = prefix + VALDRON_CALC + std::string(" ") + arguments + " >" +
                                dir.File("out") + " 2>" + dir.File("err") + " </dev/null";
    const int status = std::system(command.c_str());
    Outcome run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(dir.File("out")),
                ReadBytes(dir.File("err"))};
    std::filesystem::remove(dir.File("out"));
    std::filesystem::remove(dir.File("err"));
    return run;
}

// lstat looks at the path itself, so a symbolic link is reported as a link, not as its target.
mode_t TypeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & S_IFMT;
}

TEST(ExportTargets, ALinkIsWrittenThroughAndAFifoOrDeviceIsLeftAlone) {
    testing_support::ScratchDirectory dir;
    WriteBytes(dir.File("kept.hgl"), "old");
    ::chmod(dir.File("kept.hgl").c_str(), 0600);
    // A relative target is resolved from the link's folder, so this leads to the kept.hgl beside
    // it.
    std::filesystem::create_symlink("kept.hgl", dir.File("link.hgl"));
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0644), 0);
    // A device where root runs the tests; a stale /dev/null would be replaced by a plot.
    const bool device = ::mknod(dir.File("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;

    const Outcome written = Calculate(dir, "--isotopes --plot " + dir.File("link.hgl") + " Br2");
    EXPECT_EQ(written.status, 0) << written.err;
    // Putting a new file at the path would turn the link into a regular file; the plot must land
    // in kept.hgl, whose mode stays 0600.
    EXPECT_EQ(TypeOf(dir.File("link.hgl")), static_cast<mode_t>(S_IFLNK));
    EXPECT_TRUE(ReadBytes(dir.File("kept.hgl")).starts_with("IN;SC-100 1500 -50 150;"));
    EXPECT_EQ(std::filesystem::status(dir.File("kept.hgl")).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    for (const char* name : {"fifo", "null"}) {
        if (std::string(name) == "null" && !device)
            continue;
        SCOPED_TRACE(name);
        const mode_t type = TypeOf(dir.File(name));
        const Outcome refused = Calculate(dir, "--isotopes --metafile " + dir.File(name) + " Br2");
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.out, kResults);
        EXPECT_EQ(refused.err, "valdron-calc: The file could not be written: " + dir.File(name) +
                                   " (it is not a regular file)\n");
        EXPECT_EQ(TypeOf(dir.File(name)), type);
    }
}

TEST(ExportTargets, OneFileForBothExportsIsAWrongCommandLine) {
    testing_support::ScratchDirectory dir;
    std::filesystem::create_symlink("both.hgl", dir.File("other-name"));
    for (const std::string& second : {dir.File("both.hgl"), dir.File("other-name")}) {
        const Outcome run = Calculate(
            dir, "--isotopes --plot " + dir.File("both.hgl") + " --metafile " + second + " Br2");
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.starts_with("valdron-calc: --plot " + dir.File("both.hgl") +
                                        " and --metafile " + second + " name the same file\n"))
            << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("both.hgl")));
    }
    // Relative spellings of a file that does not exist yet.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.File("."));
    const Outcome relative = Calculate(dir, "--isotopes --plot new.hgl --svg ./new.hgl Br2");
    std::filesystem::current_path(before);
    EXPECT_EQ(relative.status, 2);
    EXPECT_TRUE(
        relative.err.starts_with("valdron-calc: --plot new.hgl and --svg ./new.hgl name the "
                                 "same file\n"))
        << relative.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.hgl")));
}

// Root may write any file, so the calculator runs as a user whom the mode binds.
TEST(ExportTargets, AReadOnlyFileIsNotReplaced) {
    testing_support::ScratchDirectory dir;
    ::chmod(dir.File(".").c_str(), 0755);
    // The folder has to belong to that user as well: its owner could rename a new file over a
    // read-only one, so the folder's rights cannot be what saves the old plot.
    testing_support::GiveToUnprivileged(dir.File("."));
    const std::string plot = dir.File("read-only.hgl");
    WriteBytes(plot, "old");
    ::chmod(plot.c_str(), 0444);
    testing_support::GiveToUnprivileged(plot);
    const Outcome run = Calculate(dir, "--isotopes --plot " + plot + " Br2", true);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, kResults);
    EXPECT_EQ(run.err,
              "valdron-calc: The file could not be written: " + plot + " (it is read-only)\n");
    EXPECT_EQ(ReadBytes(plot), "old");
}

}  // namespace
