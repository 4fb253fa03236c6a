// Exports to a path that cannot be written: the caller hears of it, nothing half-written is
// left behind and an existing file keeps its content.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "diagram/diagram_render.h"
#include "tests/diagram/export_fixtures.h"
#include "tests/support/unprivileged_user.h"

namespace {

using diagram::ExportOutcome;
using diagram_test::BenzeneInput;
using diagram_test::ReadFile;
using diagram_test::TempDir;

// No exporter produces this text, so finding it again after a failed export shows that the file
// was not replaced.
const std::string OldContent = "a picture the user wants to keep";

struct Exported {
    ExportOutcome plot;
    ExportOutcome metafile;
};

// Both writers are destroyed before the caller looks at the folder, so its checks also cover what
// the destructors leave behind.
Exported ExportBoth(const std::string& plotPath, const std::string& metafilePath) {
    diagram::PlotWriter plot(plotPath);
    diagram::MetafileWriter metafile(metafilePath);
    const auto outcome =
        diagram::RenderDiagram(BenzeneInput(true), {.plot = &plot, .metafile = &metafile});
    return {outcome.plot, outcome.metafile};
}

// Lowers the largest file this process may write, as a full disk would, for one scope.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Writing past the limit raises SIGXFSZ, which ends the process by default; when it is
        // ignored, the write fails with an error instead. This has to be in place before the limit
        // drops.
        m_previousHandler = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit lowered = m_previous;
        // Only the soft limit moves, because a process without privileges could not raise a
        // lowered hard limit again.
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        // Undone in reverse order, so the signal stays ignored for as long as the low limit holds.
        setrlimit(RLIMIT_FSIZE, &m_previous);
        signal(SIGXFSZ, m_previousHandler);
    }

  private:
    rlimit m_previous{};
    sighandler_t m_previousHandler;
};

TEST(ExportFailure, MissingDirectoryFailsAndTheOtherFileIsStillWritten) {
    const TempDir dir;
    const std::string missing = dir.File("no such folder/c6h6.hgl");
    const Exported outcome = ExportBoth(missing, dir.File("c6h6.wmf"));
    EXPECT_EQ(outcome.plot, ExportOutcome::Failed);
    EXPECT_EQ(outcome.metafile, ExportOutcome::Written);
    EXPECT_FALSE(std::filesystem::exists(dir.File("no such folder")));
    EXPECT_EQ(ReadFile(dir.File("c6h6.wmf")).size(), 752u);
    // The listing covers the whole folder, so a leftover temporary file under any name would fail
    // here.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"c6h6.wmf"});
}

TEST(ExportFailure, PathThatIsAFolderFailsAndLeavesNothingBeside) {
    const TempDir dir;
    std::filesystem::create_directory(dir.File("plots"));
    // Both writers get the same folder as their target, and neither may remove it or put a file in
    // its place.
    const Exported outcome = ExportBoth(dir.File("plots"), dir.File("plots"));
    EXPECT_EQ(outcome.plot, ExportOutcome::Failed);
    EXPECT_EQ(outcome.metafile, ExportOutcome::Failed);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("plots")));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"plots"});
}

TEST(ExportFailure, FullDiskKeepsTheExistingFileAndLeavesNoPartialOne) {
    const TempDir dir;
    const std::string plot = dir.File("c6h6.hgl");
    const std::string metafile = dir.File("c6h6.wmf");
    diagram_test::WriteFile(plot, OldContent);
    // Declared outside the block so that the checks run with the old limit back; the limit binds
    // the whole process, not just the writers.
    Exported outcome{};
    {
        // Both files are longer than this; the old content is shorter.
        const FileSizeLimit limit(200);
        outcome = ExportBoth(plot, metafile);
    }
    EXPECT_EQ(outcome.plot, ExportOutcome::Failed);
    EXPECT_EQ(outcome.metafile, ExportOutcome::Failed);
    EXPECT_EQ(ReadFile(plot), OldContent);
    EXPECT_FALSE(std::filesystem::exists(metafile));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"c6h6.hgl"});
}

// Root writes into any folder, so the export runs as a user whom the folder's mode binds.
TEST(ExportFailure, ReadOnlyFolderKeepsTheExistingFile) {
    const TempDir dir;
    const std::string plot = dir.File("c6h6.hgl");
    diagram_test::WriteFile(plot, OldContent);
    // Only its owner or root may change a folder's mode, so the folder changes hands before the
    // callback takes the write bit away.
    testing_support::GiveToUnprivileged(dir.Path().string());
    testing_support::GiveToUnprivileged(plot);
    testing_support::RunUnprivileged([&] {
        // This bit governs creating, renaming and removing entries, not writing into an existing
        // file, so a writer that opened the old plot in place could still alter it and fail the
        // content check below.
        std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        const Exported outcome = ExportBoth(plot, dir.File("c6h6.wmf"));
        std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        EXPECT_EQ(outcome.plot, ExportOutcome::Failed);
        EXPECT_EQ(outcome.metafile, ExportOutcome::Failed);
    });
    EXPECT_EQ(ReadFile(plot), OldContent);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"c6h6.hgl"});
}

}  // namespace
