// The plot file of the worked example, byte for byte, written through the diagram pass.
#include "diagram/plot_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "diagram/diagram_render.h"
#include "tests/diagram/export_fixtures.h"

namespace {

using diagram_test::BenzeneInput;
using diagram_test::ReadFile;
using diagram_test::TempDir;

// C6H6 with t = 4 and s = 8, piece by piece as a plotter receives it.
const std::string BenzeneHeader = "IN;SC-100 1500 -50 150;SR0.75,1.6;SP1;";
// A move lifts the pen before it travels and each line lowers it again, so the second stroke
// repeats PD although the pen is already down.
const std::string BenzeneAxes = "PU;PA1100 0;PD;PA0 0;PD;PA0 100;";
const std::string BenzeneBorder = "PU;PA1100 0;PD;PA1100 100;";
// Each label is a move, a lowered pen and the text, closed by the byte 3 that ends an LB
// instruction. The intensity labels start 4 further left for each extra character: -12 for "0",
// -16 for "20", -20 for "100".
const std::string BenzeneLabels =
    "PU;PA0 -30;PD;LBIsotope distribution diagram of C6H6\x03"
    "PU;PA366 -3;PD;PA366 0;PU;PA362 -16;PD;LB78\x03"
    "PU;PA732 -3;PD;PA732 0;PU;PA728 -16;PD;LB79\x03"
    "PU;PA5 0;PD;PA-6 0;PU;PA-12 -4;PD;LB0\x03"
    "PU;PA5 20;PD;PA-6 20;PU;PA-16 16;PD;LB20\x03"
    "PU;PA5 40;PD;PA-6 40;PU;PA-16 36;PD;LB40\x03"
    "PU;PA5 60;PD;PA-6 60;PU;PA-16 56;PD;LB60\x03"
    "PU;PA5 80;PD;PA-6 80;PU;PA-16 76;PD;LB80\x03"
    "PU;PA5 100;PD;PA-6 100;PU;PA-20 96;PD;LB100\x03";
const std::string BenzeneBars = "PU;PA366 0;PD;PA366 100;PU;PA732 0;PD;PA732 7;";
// Grid lines start at x 6, just past the ticks, which reach from -6 to 5.
const std::string BenzeneGrid =
    "PU;PA6 20;PD;PA1100 20;PU;PA6 40;PD;PA1100 40;PU;PA6 60;PD;PA1100 60;"
    "PU;PA6 80;PD;PA1100 80;PU;PA6 100;PD;PA1100 100;";
const std::string BenzeneEnd = "PU;SP0;";

std::string ExportPlot(const std::string& path, bool grid) {
    diagram::PlotWriter writer(path);
    // The file is read back before the writer is destroyed, so the render call itself has to
    // finish it.
    const auto outcome = diagram::RenderDiagram(BenzeneInput(grid), {.plot = &writer});
    EXPECT_EQ(outcome.plot, diagram::ExportOutcome::Written);
    return ReadFile(path);
}

TEST(PlotWriter, BenzeneMatchesTheWorkedExampleByteForByte) {
    const TempDir dir;
    EXPECT_EQ(ExportPlot(dir.File("grid.hgl"), true), BenzeneHeader + BenzeneAxes + BenzeneBorder +
                                                          BenzeneLabels + BenzeneBars +
                                                          BenzeneGrid + BenzeneEnd);
    // Without the grid the border goes too, although it stands apart from the grid lines, ahead of
    // the labels.
    EXPECT_EQ(ExportPlot(dir.File("plain.hgl"), false),
              BenzeneHeader + BenzeneAxes + BenzeneLabels + BenzeneBars + BenzeneEnd);
}

TEST(PlotWriter, WritesNoLineEndAndReplacesAnEarlierFile) {
    const TempDir dir;
    const std::string path = dir.File("twice.hgl");
    // The line ends in the old content would give away any remainder of it in the search below.
    diagram_test::WriteFile(path, "an older, longer file that must not survive in part\n\n\n");
    const std::string first = ExportPlot(path, true);
    const std::string second = ExportPlot(path, true);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(dir.Entries().size(), 1u);
}

TEST(PlotWriter, NegativeCoordinatesKeepTheirSignAndABlankSeparator) {
    const TempDir dir;
    const std::string path = dir.File("signs.plt");
    diagram::PlotWriter writer(path);
    // Driven by hand here: Begin writes the header piece and End the closing one, with the three
    // calls in between.
    ASSERT_TRUE(writer.Begin());
    writer.MoveTo(-100, -50);
    writer.LineTo(0, -1);
    writer.Label(-7, 3, "a b");
    ASSERT_TRUE(writer.End());
    EXPECT_EQ(ReadFile(path),
              BenzeneHeader + "PU;PA-100 -50;PD;PA0 -1;PU;PA-7 3;PD;LBa b\x03" + BenzeneEnd);
}

}  // namespace
