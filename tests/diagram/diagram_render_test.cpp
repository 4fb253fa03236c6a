// The drawing pass, watched through targets that record every call.
#include "diagram/diagram_render.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/diagram/export_fixtures.h"

namespace {

using diagram::DiagramInput;
using diagram::ExportOutcome;
using diagram::RenderDiagram;
using diagram::TextAlign;
using diagram_test::BenzeneInput;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

std::string Point(std::int32_t x, std::int32_t y) {
    return std::to_string(x) + " " + std::to_string(y);
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new alignment; until it gets a name here, it shows up as "?" in the record.
std::string AlignName(TextAlign align) {
    switch (align) {
        case TextAlign::LeftTop:
            return "left-top";
        case TextAlign::CentreTop:
            return "centre-top";
        case TextAlign::LeftBaseline:
            return "left-baseline";
    }
    return "?";
}

// Pen 1 is the surface's default pen; created pens count on from 2.
class RecordingScreen final : public diagram::ScreenSurface {
  public:
    std::vector<std::string> calls;

    // The expected "mapping" entries of two tests follow from this frame, so a change here changes
    // them too. The query itself leaves no entry in the record.
    diagram::PixelRect DiagramFrame() const override { return {5, 8, 395, 192}; }
    void SetMapping(const diagram::ScreenMapping& m) override {
        calls.push_back("mapping " + Point(m.windowExtentX, m.windowExtentY) + " on " +
                        Point(m.viewportExtentX, m.viewportExtentY) + " at " +
                        Point(m.viewportOriginX, m.viewportOriginY));
    }
    void MoveTo(std::int32_t x, std::int32_t y) override { calls.push_back("move " + Point(x, y)); }
    void LineTo(std::int32_t x, std::int32_t y) override { calls.push_back("line " + Point(x, y)); }
    void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override {
        calls.push_back("text " + Point(x, y) + " " + std::string(text));
    }
    // The size is the same for any text, and both numbers are odd so that halving has to truncate.
    // The call is recorded, so a drawing pass that measured text instead of using the metrics in
    // its input would show it.
    diagram::TextExtent MeasureText(std::string_view text) override {
        calls.push_back("measure " + std::string(text));
        return {9, 17};
    }
    PenId CreatePen(diagram::PenStyle style, std::int32_t width, diagram::Colour c) override {
        const std::string name = style == diagram::PenStyle::Solid ? "solid" : "dash";
        // The entry is written before the counter moves on, so the number after the arrow is the
        // one returned, and later select and delete entries can be matched to their pen.
        calls.push_back("create " + name + " " + std::to_string(width) + " " +
                        std::to_string(c.red) + "," + std::to_string(c.green) + "," +
                        std::to_string(c.blue) + " -> " + std::to_string(m_nextPen));
        return m_nextPen++;
    }
    // Returns the pen selected before, as the drawing code needs it to put the old one back:
    // selecting 2 on a fresh screen returns 1, and the later "select 1" is that restore.
    PenId SelectPen(PenId pen) override {
        calls.push_back("select " + std::to_string(pen));
        return std::exchange(m_selected, pen);
    }
    // Numbers are not reused, so the pen created after "delete 2" is 3.
    void DeletePen(PenId pen) override { calls.push_back("delete " + std::to_string(pen)); }
    void SetTransparentBackground() override { calls.push_back("transparent"); }
    void SetTextAlign(TextAlign align) override { calls.push_back("align " + AlignName(align)); }

  private:
    PenId m_nextPen = 2;
    PenId m_selected = 1;
};

// Begin and End go into the same list as the strokes and labels. An empty list therefore means a
// target that was not touched, and a list holding just "begin" one that was given up at the start.
class RecordingPlot final : public diagram::PlotTarget {
  public:
    std::vector<std::string> calls;
    // Set to false, this plays a file that cannot be opened; the attempt is still recorded.
    bool canBegin = true;

    bool Begin() override {
        calls.push_back("begin");
        return canBegin;
    }
    void MoveTo(std::int32_t x, std::int32_t y) override { calls.push_back("move " + Point(x, y)); }
    void LineTo(std::int32_t x, std::int32_t y) override { calls.push_back("line " + Point(x, y)); }
    void Label(std::int32_t x, std::int32_t y, std::string_view text) override {
        calls.push_back("label " + Point(x, y) + " " + std::string(text));
    }
    bool End() override {
        calls.push_back("end");
        return true;
    }
};

// Differs from the plot recorder in taking alignment and grid pen calls, and in a Begin that
// succeeds every time.
class RecordingMetafile final : public diagram::MetafileTarget {
  public:
    std::vector<std::string> calls;

    bool Begin() override {
        calls.push_back("begin");
        return true;
    }
    void MoveTo(std::int32_t x, std::int32_t y) override { calls.push_back("move " + Point(x, y)); }
    void LineTo(std::int32_t x, std::int32_t y) override { calls.push_back("line " + Point(x, y)); }
    void SetTextAlign(TextAlign align) override { calls.push_back("align " + AlignName(align)); }
    void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override {
        calls.push_back("text " + Point(x, y) + " " + std::string(text));
    }
    // The entry starts with neither "move" nor "line", so Strokes drops it and the strokes of both
    // file kinds can be compared directly.
    void SelectGridPen() override { calls.push_back("grid pen"); }
    bool End() override {
        calls.push_back("end");
        return true;
    }
};

// Calls whose text starts with `prefix`, in order.
std::vector<std::string> Only(const std::vector<std::string>& calls, const std::string& prefix) {
    // The comparison is on characters, not numbers: "move 6" would also pick "move 60 5". A prefix
    // ending in a space, such as "move 6 ", fixes the whole x.
    std::vector<std::string> picked;
    for (const std::string& call : calls) {
        if (call.starts_with(prefix)) {
            picked.push_back(call);
        }
    }
    return picked;
}

// Keeps moves and lines in their original order and drops texts, pens, alignment, begin and end,
// which leaves the part of the drawing that the targets have in common.
std::vector<std::string> Strokes(const std::vector<std::string>& calls) {
    std::vector<std::string> picked;
    for (const std::string& call : calls) {
        if (call.starts_with("move") || call.starts_with("line")) {
            picked.push_back(call);
        }
    }
    return picked;
}

// Peak tables of consecutive masses from `first`, every one at 50 percent but the first at 100.
struct Range {
    std::vector<std::int32_t> masses;
    std::vector<std::int32_t> intensities;

    // Range(60, 3) gives masses 60, 61, 62, -1 with intensities 100, 50, 50, -1. A count of 0
    // leaves the end markers alone, which is a table without peaks.
    Range(std::int32_t first, std::int32_t count) {
        for (std::int32_t i = 0; i < count; ++i) {
            masses.push_back(first + i);
            intensities.push_back(i == 0 ? 100 : 50);
        }
        masses.push_back(-1);
        intensities.push_back(-1);
    }
    // The grid is off so that neither the right border nor the grid lines enter the stroke counts
    // taken from these inputs.
    DiagramInput Input() const {
        return {.peaks = {masses, intensities},
                .grid = false,
                .formula = "X",
                .metrics = diagram_test::ScreenMetrics};
    }
};

// The whole record is compared, so an extra, missing or reordered call fails. Benzene spans masses
// 78 to 79, so the step is 1100 / 3 = 366 after truncation, and the second mass stands at 2 * 366
// = 732, not at the rounded 733. Bars and grid have a pen each: it is created, selected, used,
// replaced by pen 1 and then deleted, so no pen is deleted while selected. Grid lines start at x =
// 6, just right of the percent ticks, which run from 5 to -6.
TEST(DiagramRender, BenzeneOnScreenDrawsAxesTicksLabelsBarsAndGridInOrder) {
    RecordingScreen screen;
    const auto outcome = RenderDiagram(BenzeneInput(true), {.screen = &screen});
    EXPECT_TRUE(outcome.drawn);
    EXPECT_EQ(outcome.plot, ExportOutcome::NotRequested);
    EXPECT_EQ(outcome.metafile, ExportOutcome::NotRequested);
    // Frame 5, 8, 395, 192: w = 390, h = 183; origin (390 / 12, 183 - 183 / 12).
    EXPECT_THAT(screen.calls,
                ElementsAre("mapping 1200 120 on 390 -183 at 32 168",                  //
                            "move 1100 0", "line 0 0", "line 0 100",                   //
                            "move 1100 0", "line 1100 100",                            //
                            "transparent", "align centre-top",                         //
                            "move 366 -3", "line 366 0", "text 366 -3 78",             //
                            "move 732 -3", "line 732 0", "text 732 -3 79",             //
                            "move 5 0", "line -6 0", "text -45 8 0",                   //
                            "move 5 20", "line -6 20", "text -45 28 20",               //
                            "move 5 40", "line -6 40", "text -45 48 40",               //
                            "move 5 60", "line -6 60", "text -45 68 60",               //
                            "move 5 80", "line -6 80", "text -45 88 80",               //
                            "move 5 100", "line -6 100", "text -45 108 100",           //
                            "create solid 6 0,0,0 -> 2", "select 2",                   //
                            "move 366 0", "line 366 100", "move 732 0", "line 732 7",  //
                            "select 1", "delete 2",                                    //
                            "create dash 1 127,127,127 -> 3", "select 3",              //
                            "move 6 20", "line 1100 20", "move 6 40", "line 1100 40",  //
                            "move 6 60", "line 1100 60", "move 6 80", "line 1100 80",  //
                            "move 6 100", "line 1100 100",                             //
                            "select 1", "delete 3"));
}

TEST(DiagramRender, BenzeneFilesGetTitleAndLabelsPlacedByTAndS) {
    RecordingPlot plot;
    RecordingMetafile metafile;
    RenderDiagram(BenzeneInput(true), {.plot = &plot, .metafile = &metafile});
    // The same strokes, in the same order, as on the screen: axes, right border, mass ticks,
    // percent ticks, bars, grid. One list serves both files, so they cannot drift apart unnoticed.
    const auto ticksAndBars = {
        "move 1100 0",  "line 0 0",     "line 0 100",   "move 1100 0",  "line 1100 100",
        "move 366 -3",  "line 366 0",   "move 732 -3",  "line 732 0",   "move 5 0",
        "line -6 0",    "move 5 20",    "line -6 20",   "move 5 40",    "line -6 40",
        "move 5 60",    "line -6 60",   "move 5 80",    "line -6 80",   "move 5 100",
        "line -6 100",  "move 366 0",   "line 366 100", "move 732 0",   "line 732 7",
        "move 6 20",    "line 1100 20", "move 6 40",    "line 1100 40", "move 6 60",
        "line 1100 60", "move 6 80",    "line 1100 80", "move 6 100",   "line 1100 100"};
    EXPECT_THAT(Strokes(plot.calls), ElementsAreArray(ticksAndBars));
    EXPECT_THAT(Strokes(metafile.calls), ElementsAreArray(ticksAndBars));
    // Labels are shifted from their marks by hand: 78 goes to 366 - 4 = 362 and 79 to 732 - 4 =
    // 728. Percent labels sit 4 below their value and move 4 further left with each extra digit:
    // -12 for 0, -16 for 20, -20 for 100.
    EXPECT_THAT(
        Only(plot.calls, "label"),
        ElementsAre("label 0 -30 Isotope distribution diagram of C6H6", "label 362 -16 78",
                    "label 728 -16 79", "label -12 -4 0", "label -16 16 20", "label -16 36 40",
                    "label -16 56 60", "label -16 76 80", "label -20 96 100"));
    EXPECT_EQ(plot.calls.front(), "begin");
    EXPECT_EQ(plot.calls.back(), "end");

    // The metafile places its texts like the plot file and switches alignment around them.
    std::vector<std::string> metaText;
    // Whatever is not a stroke is kept, so the comparison below also fixes where the alignment
    // changes and the grid pen fall among the texts.
    for (const auto& call : metafile.calls) {
        if (!call.starts_with("move") && !call.starts_with("line")) {
            metaText.push_back(call);
        }
    }
    EXPECT_THAT(
        metaText,
        ElementsAre("begin", "align left-top", "text 0 -30 Isotope distribution diagram of C6H6",
                    "align left-top", "text 362 -16 78", "text 728 -16 79", "align left-baseline",
                    "text -12 -4 0", "text -16 16 20", "text -16 36 40", "text -16 56 60",
                    "text -16 76 80", "text -20 96 100", "grid pen", "end"));
}

// The three targets are drawn in one pass, and the same three filters are applied to each record.
TEST(DiagramRender, GridOffDrawsNeitherRightBorderNorGridOnAnyTarget) {
    RecordingScreen screen;
    RecordingPlot plot;
    RecordingMetafile metafile;
    RenderDiagram(BenzeneInput(false), {.screen = &screen, .plot = &plot, .metafile = &metafile});
    for (const auto* calls : {&screen.calls, &plot.calls, &metafile.calls}) {
        // With the grid on, this prefix would match the right border and the right end of the five
        // grid lines.
        EXPECT_THAT(Only(*calls, "line 1100"), IsEmpty());
        EXPECT_THAT(Only(*calls, "move 6 "), IsEmpty());
        // The x axis itself starts with this move, so one match is correct; the right border would
        // add a second.
        EXPECT_THAT(Only(*calls, "move 1100 0"), ElementsAre("move 1100 0"));
    }
    // The bar pen is the one pen created, since the dashed pen belongs to the grid.
    EXPECT_THAT(Only(screen.calls, "create"), ElementsAre("create solid 6 0,0,0 -> 2"));
    EXPECT_THAT(Only(metafile.calls, "grid pen"), IsEmpty());
}

TEST(DiagramRender, SinglePeakStandsInTheMiddleOfTheAxis) {
    // NaF: one peak at 42, so l = 0, step 1100 / 2 = 550 and k = 1.
    const std::int32_t masses[] = {42, -1};
    const std::int32_t intensities[] = {100, -1};
    RecordingScreen screen;
    RenderDiagram({.peaks = {masses, intensities},
                   .grid = false,
                   .formula = "NaF",
                   .metrics = diagram_test::ScreenMetrics},
                  {.screen = &screen});
    EXPECT_THAT(Only(screen.calls, "text 550"), ElementsAre("text 550 -3 42"));
    // Two moves at the peak's x: the first begins the mass tick below the axis, the second the bar
    // on it.
    EXPECT_THAT(Only(screen.calls, "move 550"), ElementsAre("move 550 -3", "move 550 0"));
    EXPECT_THAT(Only(screen.calls, "line 550"), ElementsAre("line 550 0", "line 550 100"));
}

// The label step k is the smallest one that brings (l + 1) / k down to 10 or less, counted from
// the lowest mass. Positions are multiples of the truncated step: with 11 masses the step is 91,
// and mass 62, the third, stands at 3 * 91 = 273.
TEST(DiagramRender, EveryKthMassIsLabelledFromTheLowest) {
    struct Case {
        std::int32_t count;  // masses in the range, l + 1
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        // l = 9: (9 + 1) / 1 = 10 is allowed, every mass labelled; step 1100 / 11 = 100.
        {10,
         {"text 100 -3 60", "text 200 -3 61", "text 300 -3 62", "text 400 -3 63", "text 500 -3 64",
          "text 600 -3 65", "text 700 -3 66", "text 800 -3 67", "text 900 -3 68",
          "text 1000 -3 69"}},
        // l = 10: 11 / 1 > 10, so k = 2; step 1100 / 12 = 91.
        {11,
         {"text 91 -3 60", "text 273 -3 62", "text 455 -3 64", "text 637 -3 66", "text 819 -3 68",
          "text 1001 -3 70"}},
        // l = 24: 25 / 2 > 10 but 25 / 3 <= 10, so k = 3 and nine labels; step 1100 / 26 = 42.
        {25,
         {"text 42 -3 60", "text 168 -3 63", "text 294 -3 66", "text 420 -3 69", "text 546 -3 72",
          "text 672 -3 75", "text 798 -3 78", "text 924 -3 81", "text 1050 -3 84"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const Range range(60, c.count);
        RecordingScreen screen;
        // Without the grid the "line" entries are 2 for the axes, one tick per labelled mass, 6
        // percent ticks and one bar per mass. For 25 masses with nine labels that makes 2 + 9 + 6
        // + 25 = 42.
        RenderDiagram(range.Input(), {.screen = &screen});
        std::vector<std::string> massLabels;
        for (const auto& call : Only(screen.calls, "text ")) {
            // Mass labels are the texts placed at y = -3. Percent labels have y from 8 to 108, so
            // this leaves them out.
            if (call.find(" -3 ") != std::string::npos) {
                massLabels.push_back(call);
            }
        }
        EXPECT_EQ(massLabels, c.labels);
        // Every mass gets its bar, labelled or not.
        EXPECT_EQ(Only(screen.calls, "line").size(), 2 + c.labels.size() + 6 + c.count);
    }
}

TEST(DiagramRender, MinAndMaxComeFromPeaksAboveZeroInAnyOrder) {
    // Discovery order is not mass order; the peaks of intensity 0 (here 70 and 90) and
    // everything after the end marker are ignored.
    const std::int32_t masses[] = {81, 70, 79, 90, 80, -1, 10};
    // The entries pair up by index: 81 has 51, 79 has 100 and 80 has 49. Counting 70 or 90 would
    // widen the range to 20, and reading on past the marker would make 10 the lowest mass.
    const std::int32_t intensities[] = {51, 0, 100, 0, 49, -1, 100};
    const auto scale = diagram::ComputeDiagramScale({masses, intensities});
    // An assertion that ends the test, because the lines below dereference the optional.
    ASSERT_TRUE(scale.has_value());
    EXPECT_EQ(scale->min, 79);
    EXPECT_EQ(scale->max, 81);
    EXPECT_EQ(scale->range, 2);
    // The range of 2 plus 2 divides the axis into four parts: 1100 / 4 = 275, which leaves one
    // step free at either end.
    EXPECT_EQ(scale->step, 275);
    EXPECT_EQ(scale->labelStep, 1);
    RecordingScreen screen;
    RenderDiagram({.peaks = {masses, intensities},
                   .grid = false,
                   .formula = "Br2",
                   .metrics = diagram_test::ScreenMetrics},
                  {.screen = &screen});
    // Mass 81 is first in the table but third by mass, so it stands at 3 * 275 = 825. Its first
    // line is the tick up to the axis, its second the bar of height 51.
    EXPECT_THAT(Only(screen.calls, "line 825 "), ElementsAre("line 825 0", "line 825 51"));
    EXPECT_THAT(Only(screen.calls, "line 275 "), ElementsAre("line 275 0", "line 275 100"));
}

TEST(DiagramRender, NoPeakAboveZeroDrawsNothingAndBeginsNoFile) {
    const std::int32_t emptyMasses[] = {-1};
    const std::int32_t emptyIntensities[] = {-1};
    const std::int32_t zeroMasses[] = {42, -1};
    const std::int32_t zeroIntensities[] = {0, -1};
    // Two ways to have nothing to draw: a table that ends at once, and one whose single peak has
    // intensity 0. The recorders are created inside the loop, so each case starts with empty
    // records.
    for (const diagram::PeakTables peaks : {diagram::PeakTables{emptyMasses, emptyIntensities},
                                            diagram::PeakTables{zeroMasses, zeroIntensities}}) {
        RecordingScreen screen;
        RecordingPlot plot;
        RecordingMetafile metafile;
        const auto outcome =
            RenderDiagram({.peaks = peaks, .grid = true, .formula = "Tc", .metrics = {}},
                          {.screen = &screen, .plot = &plot, .metafile = &metafile});
        EXPECT_FALSE(outcome.drawn);
        // The plot was passed in, yet it is reported as not requested rather than failed, because
        // the pass stops before any Begin.
        EXPECT_EQ(outcome.plot, ExportOutcome::NotRequested);
        EXPECT_THAT(screen.calls, IsEmpty());
        EXPECT_THAT(plot.calls, IsEmpty());
        EXPECT_THAT(metafile.calls, IsEmpty());
    }
}

TEST(DiagramRender, FileThatCannotBeginIsLeftOutWhileTheOthersAreDrawn) {
    // A run with the screen alone gives the reference record; the failing plot must not change a
    // single screen call.
    RecordingScreen alone;
    RenderDiagram(BenzeneInput(true), {.screen = &alone});

    RecordingScreen screen;
    RecordingPlot plot;
    plot.canBegin = false;
    RecordingMetafile metafile;
    const auto outcome = RenderDiagram(BenzeneInput(true),
                                       {.screen = &screen, .plot = &plot, .metafile = &metafile});
    EXPECT_EQ(outcome.plot, ExportOutcome::Failed);
    EXPECT_EQ(outcome.metafile, ExportOutcome::Written);
    // After a failed Begin the target gets no strokes, no labels and no End.
    EXPECT_THAT(plot.calls, ElementsAre("begin"));
    EXPECT_EQ(screen.calls, alone.calls);
    EXPECT_EQ(metafile.calls.back(), "end");
}

TEST(DiagramRender, LabelMetricsAreHalfOfXMeasuredUnderTheDiagramMapping) {
    RecordingScreen screen;
    const auto metrics = diagram::MeasureLabelMetrics(screen);
    // "X" measures 9 by 17; halving truncates.
    EXPECT_EQ(metrics.halfWidth, 4);
    EXPECT_EQ(metrics.halfHeight, 8);
    // The mapping has to be set before the text is measured. One "measure" entry also shows that a
    // single call supplies both halves.
    EXPECT_THAT(screen.calls, ElementsAre("mapping 1200 120 on 390 -183 at 32 168", "measure X"));
}

}  // namespace

namespace {

TEST(DiagramRender, WritingBothFilesLeavesTheScreenAndLaterFilesUnchanged) {
    RecordingScreen alone;
    diagram::RenderDiagram(BenzeneInput(true), {.screen = &alone});
    const diagram_test::TempDir dir;
    std::vector<std::string> files;
    for (int round = 0; round < 2; ++round) {
        diagram_test::WriteFile(dir.File("c6h6.hgl"), "stale");  // each round replaces them
        diagram_test::WriteFile(dir.File("c6h6.wmf"), "stale");
        RecordingScreen screen;
        diagram::PlotWriter plot(dir.File("c6h6.hgl"));
        diagram::MetafileWriter metafile(dir.File("c6h6.wmf"));
        const diagram::RenderOutcome outcome = diagram::RenderDiagram(
            BenzeneInput(true), {.screen = &screen, .plot = &plot, .metafile = &metafile});
        EXPECT_EQ(outcome.plot, diagram::ExportOutcome::Written);
        EXPECT_EQ(outcome.metafile, diagram::ExportOutcome::Written);
        EXPECT_EQ(screen.calls, alone.calls);
        files.push_back(diagram_test::ReadFile(dir.File("c6h6.hgl")));
        files.push_back(diagram_test::ReadFile(dir.File("c6h6.wmf")));
    }
    EXPECT_EQ(files[0], files[2]);
    EXPECT_EQ(files[1], files[3]);
    EXPECT_TRUE(files[0].starts_with("IN;SC-100 1500 -50 150;")) << files[0];
    EXPECT_EQ(files[1].size(), 752u);
    // Neither file holds the other's commands.
    EXPECT_EQ(files[0].find("Arial"), std::string::npos);
    EXPECT_EQ(files[1].find("PU;"), std::string::npos);
}

}  // namespace
