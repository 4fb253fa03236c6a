// Writing the diagram files without a screen, as the command-line calculator does.
#include "diagram/diagram_files.h"

#include <gtest/gtest.h>

#include "tests/diagram/export_fixtures.h"

namespace {

using diagram_test::BenzeneInput;
using diagram_test::ReadFile;
using diagram_test::TempDir;

// Both calls write into one directory, so the closing count covers them together: a.hgl, a.wmf and
// b.wmf make three, and a plot file left by the second call would make four.
TEST(DiagramFiles, WritesOnlyTheFilesAskedFor) {
    const TempDir dir;
    const auto both = diagram::WriteDiagramFiles(
        BenzeneInput(true), {.plotPath = dir.File("a.hgl"), .metafilePath = dir.File("a.wmf")});
    EXPECT_TRUE(both.drawn);
    EXPECT_TRUE(both.errors.empty());
    EXPECT_EQ(ReadFile(dir.File("a.wmf")).size(), 752u);
    EXPECT_TRUE(ReadFile(dir.File("a.hgl")).starts_with("IN;SC-100 1500 -50 150;SR0.75,1.6;SP1;"));

    const auto metafileOnly =
        diagram::WriteDiagramFiles(BenzeneInput(false), {.metafilePath = dir.File("b.wmf")});
    EXPECT_TRUE(metafileOnly.errors.empty());
    // The grid flag is the one difference from the input behind the 752-byte file; without the
    // grid the metafile comes out 146 bytes shorter.
    EXPECT_EQ(ReadFile(dir.File("b.wmf")).size(), 606u);
    EXPECT_EQ(dir.Entries().size(), 3u);
}

// The folder "gone" does not exist, so the metafile cannot be opened, while the plot is still
// written and stays in the directory.
TEST(DiagramFiles, EachFailedFileGivesItsMessage) {
    const TempDir dir;
    const std::string missing = dir.File("gone/c6h6.wmf");
    const auto outcome = diagram::WriteDiagramFiles(
        BenzeneInput(true), {.plotPath = dir.File("c6h6.hgl"), .metafilePath = missing});
    EXPECT_EQ(outcome.errors, std::vector<std::string>{"The file could not be written: " + missing +
                                                       " (No such file or directory)"});
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"c6h6.hgl"});
}

// Both tables begin with the -1 end marker, so there is no peak. That counts as not drawn but not
// as an error, and neither path is created.
TEST(DiagramFiles, NothingToDrawWritesNoFile) {
    const std::int32_t masses[] = {-1};
    const std::int32_t intensities[] = {-1};
    const TempDir dir;
    const auto outcome = diagram::WriteDiagramFiles(
        {.peaks = {masses, intensities}, .grid = true, .formula = "Tc", .metrics = {}},
        {.plotPath = dir.File("tc.hgl"), .metafilePath = dir.File("tc.wmf")});
    EXPECT_FALSE(outcome.drawn);
    EXPECT_TRUE(outcome.errors.empty());
    EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
