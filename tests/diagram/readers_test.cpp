// Real readers of the formats open what we write: hp2xx for the plot file, libwmf's wmf2svg
// for the metafile, librsvg's rsvg-convert for the SVG file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "diagram/diagram_render.h"
#include "diagram/svg_writer.h"
#include "tests/diagram/export_fixtures.h"

namespace {

using diagram_test::BenzeneInput;
using diagram_test::ReadFile;
using diagram_test::TempDir;

// Takes the first match in the order of PATH. The result is empty if no folder has the tool or
// PATH is not set.
std::string FindOnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path == nullptr ? "" : path);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(dir) / tool;
        if (!dir.empty() && std::filesystem::is_regular_file(candidate)) {
            return candidate.string();
        }
    }
    return {};
}

struct ToolRun {
    // Stays at -1 when the tool was not found, so a check for 0 fails in that case as well.
    int status = -1;
    std::string errors;
};

// Runs `tool` with `arguments` (already quoted) and collects what it says on stderr.
ToolRun RunTool(const std::string& tool, const std::string& arguments, const TempDir& dir) {
    const std::string found = FindOnPath(tool);
    if (found.empty()) {
        ADD_FAILURE() << tool << " is not on PATH; scripts/setup installs it";
        return {};
    }
    const std::string errors = dir.File(tool + ".stderr");
    // The single quotes keep blanks in paths together, and the empty input keeps a tool from
    // waiting for the terminal.
    const std::string command = "'" + found + "' " + arguments + " 2>'" + errors + "' </dev/null";
    // Members in a braced list are initialized from left to right, so the command has ended before
    // its error file is read.
    return ToolRun{.status = std::system(command.c_str()), .errors = ReadFile(errors)};
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

TEST(Readers, Hp2xxRendersThePlotFileWithoutComplaint) {
    const TempDir dir;
    for (const bool grid : {true, false}) {
        SCOPED_TRACE(grid ? "grid" : "no grid");
        const std::string plot = dir.File("c6h6.hgl");
        const std::string png = dir.File("c6h6.png");
        diagram::PlotWriter writer(plot);
        diagram::RenderDiagram(BenzeneInput(grid), {.plot = &writer});
        const ToolRun run = RunTool("hp2xx", "-m png -f '" + png + "' '" + plot + "'", dir);
        EXPECT_EQ(run.status, 0) << run.errors;
        // An exit status of 0 alone would not show skipped commands, so the counts in the reader's
        // closing report must be zero too.
        EXPECT_TRUE(std::regex_search(run.errors, std::regex(R"(command\(s\) ignored:\s+0\b)")))
            << run.errors;
        EXPECT_TRUE(std::regex_search(run.errors, std::regex(R"(Unexpected event\(s\):\s+0\b)")))
            << run.errors;
        // These eight bytes open every PNG file, so an empty or missing picture fails here.
        EXPECT_EQ(ReadFile(png).substr(0, 8), "\x89PNG\r\n\x1A\n");
    }
}

TEST(Readers, Wmf2svgConvertsTheMetafileWithoutWarnings) {
    struct Case {
        bool grid;
        std::size_t solidLines;  // axes 2, border, mass ticks 2, intensity ticks 6, bars 2
        std::size_t dashedLines;
    };
    const TempDir dir;
    // The border counts as a solid line and comes only with the grid: 2 + 1 + 2 + 6 + 2 = 13 with
    // it, 12 without.
    for (const Case c : {Case{true, 13, 5}, Case{false, 12, 0}}) {
        SCOPED_TRACE(c.grid ? "grid" : "no grid");
        const std::string metafile = dir.File("c6h6.wmf");
        const std::string svg = dir.File("c6h6.svg");
        diagram::MetafileWriter writer(metafile);
        diagram::RenderDiagram(BenzeneInput(c.grid), {.metafile = &writer});
        const ToolRun run = RunTool("wmf2svg", "-o '" + svg + "' '" + metafile + "'", dir);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.errors, "");
        const std::string picture = ReadFile(svg);
        EXPECT_EQ(Count(picture, "<line"), c.solidLines + c.dashedLines);
        EXPECT_EQ(Count(picture, "stroke-dasharray:none"), c.solidLines);
        // One title, two mass labels and six intensity labels.
        EXPECT_EQ(Count(picture, "<text"), 9u);
        // The angle brackets tie each match to a whole label, so ">0<" is not found inside
        // ">100<".
        for (const char* label :
             {">Isotope distribution diagram of C6H6<", ">78<", ">79<", ">0<", ">100<"}) {
            EXPECT_NE(picture.find(label), std::string::npos) << label;
        }
    }
}

// The pixels of an 8-bit RGB picture, row by row.
struct Pixels {
    std::string rgb;
    int width = 0;
    bool Dark(int x, int y) const {
        // Three bytes per pixel, row after row: (566, 140) at width 1400 starts at (140 * 1400 +
        // 566) * 3 = 589698. An x outside the width would land in a neighbouring row.
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
        // A position past the end counts as not dark. Without the casts a white byte would be
        // negative where char is signed, and would pass as dark.
        return at + 2 < rgb.size() && static_cast<unsigned char>(rgb[at]) < 64 &&
               static_cast<unsigned char>(rgb[at + 1]) < 64 &&
               static_cast<unsigned char>(rgb[at + 2]) < 64;
    }
};

TEST(Readers, RsvgConvertDrawsTheSvgFileAsTheMetafileFrameHasIt) {
    const TempDir dir;
    for (const bool grid : {true, false}) {
        SCOPED_TRACE(grid ? "grid" : "no grid");
        const std::string svg = dir.File("c6h6.svg");
        const std::string png = dir.File("c6h6.png");
        const std::string rgb = dir.File("c6h6.rgb");
        diagram::SvgWriter writer(svg);
        ASSERT_EQ(diagram::RenderDiagram(BenzeneInput(grid), {.svg = &writer}).svg,
                  diagram::ExportOutcome::Written);
        const ToolRun run = RunTool("rsvg-convert", "-o '" + png + "' '" + svg + "'", dir);
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        // The raw format has no header, so the file holds nothing but samples and can be indexed
        // directly.
        ASSERT_EQ(RunTool("convert", "'" + png + "' -depth 8 'rgb:" + rgb + "'", dir).status, 0);
        const Pixels pixels{ReadFile(rgb), 1400};
        // Guards the lookups below: with another picture size the fixed width would point at the
        // wrong pixels.
        ASSERT_EQ(pixels.rgb.size(), 1400u * 440 * 3);
        // In the metafile's frame a diagram point (x, y) is at (x + 200, 2 * (120 - y)). The
        // bar of 78 stands at x 366 up to 100 %, that of 79 at x 732 up to 7 %.
        EXPECT_TRUE(pixels.Dark(566, 140));
        // The short bar reaches from y 240 up to 2 * (120 - 7) = 226, so 232 lies within it.
        EXPECT_TRUE(pixels.Dark(932, 232));
        EXPECT_FALSE(pixels.Dark(932, 200));  // above the short bar: grid or paper
        // Diagram point (550, 50): between the two bars and between the grid lines at 40 and 60,
        // so it stays blank in both rounds.
        EXPECT_FALSE(pixels.Dark(750, 140));
        // Height 70 on the axis, between the ticks at 60 and 80, so that only the axis itself can
        // darken it.
        EXPECT_TRUE(pixels.Dark(200, 100));  // the intensity axis
        const std::string picture = ReadFile(svg);
        // Here solid lines carry no dash attribute at all, unlike in the wmf2svg output, so a
        // plain count gives the five grid lines.
        EXPECT_EQ(Count(picture, "stroke-dasharray"), grid ? 5u : 0u);
        EXPECT_NE(picture.find(">Isotope distribution diagram of C6H6<"), std::string::npos);
    }
}

}  // namespace
