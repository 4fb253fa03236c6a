// What the three file writers share through their ExportFile: an End without a Begin writes
// nothing, and a failure stays until the next attempt succeeds.
#include "diagram/export_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "diagram/metafile_writer.h"
#include "diagram/plot_writer.h"
#include "diagram/svg_writer.h"
#include "tests/diagram/export_fixtures.h"

namespace {

using diagram_test::TempDir;

template <typename Writer>
class FileWriter : public testing::Test {};

using Writers = testing::Types<diagram::PlotWriter, diagram::MetafileWriter, diagram::SvgWriter>;
TYPED_TEST_SUITE(FileWriter, Writers);

TYPED_TEST(FileWriter, EndWithoutBeginWritesNothing) {
    const TempDir dir;
    TypeParam writer(dir.File("never.out"));
    EXPECT_FALSE(writer.End());
    EXPECT_FALSE(writer.WriteFailure().has_value());
    EXPECT_TRUE(dir.Entries().empty());
}

TYPED_TEST(FileWriter, FailureLastsUntilAWriteSucceeds) {
    const TempDir dir;
    const std::string path = dir.File("picture.out");
    std::filesystem::create_directory(path);
    TypeParam writer(path);
    EXPECT_EQ(writer.Path(), path);

    ASSERT_FALSE(writer.Begin());
    ASSERT_TRUE(writer.WriteFailure().has_value());
    EXPECT_EQ(writer.WriteFailure()->Message(),
              "The file could not be written: " + path + " (it is not a regular file)");
    // The End of a refused Begin neither writes nor forgets why.
    EXPECT_FALSE(writer.End());
    ASSERT_TRUE(writer.WriteFailure().has_value());
    EXPECT_EQ(writer.WriteFailure()->path, path);

    std::filesystem::remove(path);
    ASSERT_TRUE(writer.Begin());
    EXPECT_FALSE(writer.WriteFailure().has_value());
    writer.MoveTo(0, 0);
    writer.LineTo(10, 10);
    EXPECT_TRUE(writer.End());
    EXPECT_FALSE(writer.WriteFailure().has_value());
    EXPECT_FALSE(diagram_test::ReadFile(path).empty());
    // The file's replacement ended with it: another End has nothing to write.
    EXPECT_FALSE(writer.End());
}

}  // namespace
