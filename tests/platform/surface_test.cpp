#include "platform/surface.h"
#include "platform/testing/window_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using platform::Color;
using platform::ImageSurface;
using platform::kBlack;
using platform::kWhite;

// All three channels must be below 128, so a saturated colour such as pure blue (0, 0, 255) does
// not count as ink, nor do the pale edge pixels of smoothed glyphs.
bool IsInk(Color c) {
    return c.r < 128 && c.g < 128 && c.b < 128;
}

// Columns of the image that hold at least one dark pixel in rows [top, bottom).
std::vector<int> InkColumns(const ImageSurface& s, int top, int bottom) {
    // Columns are scanned left to right and entered once each, so front() is the leftmost inked
    // column and back() the rightmost. Both need a non-empty result, hence the ASSERT_FALSE on
    // empty() in callers that could otherwise read past nothing.
    std::vector<int> xs;
    for (int x = 0; x < s.Width(); ++x) {
        for (int y = top; y < bottom; ++y) {
            if (IsInk(platform::test::PixelAt(s, x, y))) {
                xs.push_back(x);
                break;
            }
        }
    }
    return xs;
}

// The diagram's mapping: 1200 x 120 units on w x -h pixels, origin at (w/12, h - h/12).
TEST(SurfaceMapping, AnisotropicLinesLandOnMappedPixels) {
    ImageSurface s(240, 130);
    const int w = 240, h = 120;
    s.SetMapMode(platform::MapMode::Anisotropic);
    s.SetWindowExt(1200, 120);
    // The negative height turns the y axis upwards. Across, 240 pixels for 1200 units makes 1100
    // units 220 pixels; up, 120 pixels for 120 units makes y = 100 land 100 pixels above the
    // origin.
    s.SetViewportExt(w, -h);
    s.SetViewportOrg(w / 12, h - h / 12);
    // (0,0) -> (20,110); (1100,0) -> (20 + 220, 110); (0,100) -> (20, 110 - 100)
    EXPECT_EQ(s.LogicalToDevice({0, 0}), (platform::Point{20, 110}));
    // Device x = 240 is one past the last column of the image, so this point can be converted but
    // not sampled.
    EXPECT_EQ(s.LogicalToDevice({1100, 0}), (platform::Point{240, 110}));
    EXPECT_EQ(s.LogicalToDevice({0, 100}), (platform::Point{20, 10}));
    s.MoveTo(500, 0);
    s.LineTo(500, 50);  // x = 20 + 100, from y = 110 up to y = 60
    // No pen has been selected, so this also fixes the default pen as black. The samples at 100
    // and 65 lie between the line's ends at 110 and 60.
    EXPECT_EQ(platform::test::PixelAt(s, 120, 100), kBlack);
    EXPECT_EQ(platform::test::PixelAt(s, 120, 65), kBlack);
    EXPECT_EQ(platform::test::PixelAt(s, 120, 55), kWhite);  // beyond the line's end
    EXPECT_EQ(platform::test::PixelAt(s, 121, 80), kWhite);  // a cosmetic pen is one pixel wide
    EXPECT_EQ(platform::test::PixelAt(s, 119, 80), kWhite);
}

TEST(SurfaceMapping, TextExtentIsInLogicalUnits) {
    ImageSurface s(100, 100);
    // Measured before any mapping is set, when a unit is still a pixel, to give the base for the
    // comparison below.
    platform::Size pixels = s.GetTextExtent("X");
    s.SetMapMode(platform::MapMode::Anisotropic);
    s.SetWindowExt(1200, 120);
    s.SetViewportExt(300, -60);  // 4 units a pixel across, 2 units a pixel up
    platform::Size logical = s.GetTextExtent("X");
    EXPECT_EQ(logical.cx, pixels.cx * 4);
    // The viewport height is negative, yet the extent must come out positive: 120 units over 60
    // pixels doubles the height and the sign is dropped.
    EXPECT_EQ(logical.cy, pixels.cy * 2);
}

TEST(SurfaceMapping, GeometricPenWidthScalesWithTheMapping) {
    ImageSurface s(200, 100);
    s.SetMapMode(platform::MapMode::Anisotropic);
    s.SetWindowExt(100, 100);
    s.SetViewportExt(200, 100);  // two pixels a unit across
    s.SelectPen({platform::PenStyle::Solid, 3, kBlack});
    s.MoveTo(50, 20);
    s.LineTo(50, 80);
    // Rows 40 to 59 stay well clear of the line's ends at 20 and 80, so the shape of the pen's
    // ends cannot affect the measured width.
    std::vector<int> ink = InkColumns(s, 40, 60);
    ASSERT_FALSE(ink.empty());
    // A pen 3 units wide at 2 pixels a unit covers 6 columns; the + 1 is there because both end
    // columns are counted.
    EXPECT_EQ(ink.back() - ink.front() + 1, 6);
}

// Rows of the image, in column x, that hold a dark pixel, as runs: {first row, rows}.
std::vector<std::pair<int, int>> InkRuns(const ImageSurface& s, int x) {
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < s.Height(); ++y) {
        if (!IsInk(platform::test::PixelAt(s, x, y)))
            continue;
        if (!runs.empty() && runs.back().first + runs.back().second == y)
            ++runs.back().second;
        else
            runs.push_back({y, 1});
    }
    return runs;
}

// Under a desktop scaled by 125 %, a line one pixel wide covers 1.25 rows of the screen; every
// line of a pen is as wide as every other wherever it falls, as the diagram's grid lines must be.
TEST(SurfaceMapping, LinesOfOnePenAreAlikeOnAScaledScreen) {
    struct Case {
        int width;       // of the pen, in pixels of the surface
        int screenRows;  // what each line covers on the screen
    };
    for (const Case c : {Case{1, 1}, Case{3, 4}}) {
        SCOPED_TRACE(c.width);
        ImageSurface s(40, 100, 1.25);
        s.SelectPen({platform::PenStyle::Solid, c.width, kBlack});
        for (int y = 5; y < 95; y += 9) {
            s.MoveTo(0, y);
            s.LineTo(40, y);
        }
        const std::vector<std::pair<int, int>> runs = InkRuns(s, 25);
        ASSERT_EQ(runs.size(), 10u);
        for (const auto& [first, rows] : runs)
            EXPECT_EQ(rows, c.screenRows) << "at row " << first;
    }
}

TEST(SurfaceText, TextOutAlignmentPlacesTheReferencePoint) {
    ImageSurface s(300, 60);
    s.SetBkMode(platform::BkMode::Transparent);
    // The surface s serves only to measure the text; the drawing is done on a new surface for each
    // alignment, so no ink carries over from one case to the next.
    const int width = s.GetTextExtent("MMMM").cx;
    struct Case {
        platform::HAlign h;
        // Centred text is allowed one extra pixel on each side, because width / 2 rounds down when
        // the width is odd.
        int inkLeftMin, inkRightMax;  // where the ink must lie for text placed at x = 150
    } cases[] = {
        {platform::HAlign::Left, 150, 150 + width},
        {platform::HAlign::Right, 150 - width, 150},
        {platform::HAlign::Center, 150 - width / 2 - 1, 150 + width / 2 + 1},
    };
    for (const Case& c : cases) {
        ImageSurface t(300, 60);
        t.SetBkMode(platform::BkMode::Transparent);
        t.SetTextAlign({c.h, platform::VAlign::Top});
        t.TextOut(150, 10, "MMMM");
        std::vector<int> ink = InkColumns(t, 0, 60);
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.front(), c.inkLeftMin) << static_cast<int>(c.h);
        EXPECT_LE(ink.back(), c.inkRightMax) << static_cast<int>(c.h);
        // Without this a single speck near x = 150 would satisfy both bounds; the ink has to span
        // more than half the measured width.
        EXPECT_GT(ink.back() - ink.front(), width / 2);
    }
}

TEST(SurfaceText, VerticalAlignmentTopBaselineBottom) {
    platform::TextMetrics tm;
    {
        ImageSurface m(10, 10);
        tm = m.GetTextMetrics();
    }
    struct Case {
        platform::VAlign v;
        // With an ascent of 11 and a height of 14, for example, the three tops would be 40, 29 and
        // 26.
        int cellTop;  // top of the text cell for the reference point y = 40
    } cases[] = {
        {platform::VAlign::Top, 40},
        {platform::VAlign::Baseline, 40 - tm.ascent},
        {platform::VAlign::Bottom, 40 - tm.height},
    };
    for (const Case& c : cases) {
        ImageSurface t(200, 100);
        t.SetTextAlign({platform::HAlign::Left, c.v});
        t.SetBkColor({0, 0, 255});  // the opaque cell shows exactly where the text sits
        t.TextOut(10, 40, "Hg");
        // The background mode is left at its default, which has to be opaque for the blue to
        // appear. The first and last rows of the cell must be blue and the rows just outside
        // white, which pins both its position and its height.
        EXPECT_EQ(platform::test::PixelAt(t, 10, c.cellTop), (Color{0, 0, 255}))
            << static_cast<int>(c.v);
        EXPECT_EQ(platform::test::PixelAt(t, 10, c.cellTop + tm.height - 1), (Color{0, 0, 255}));
        EXPECT_EQ(platform::test::PixelAt(t, 10, c.cellTop - 1), kWhite);
        EXPECT_EQ(platform::test::PixelAt(t, 10, c.cellTop + tm.height), kWhite);
    }
}

TEST(SurfaceText, DrawTextAlignsAndClipsToItsRectangle) {
    const platform::Rect box{50, 10, 150, 40};
    const unsigned vcenter = platform::kDtVCenter;
    // Where the ink of a short text sits: against the left edge, the right edge, or around the
    // middle; a glyph's side bearing leaves it a few pixels off.
    constexpr int Bearing = 3;
    enum class Expected { AtLeft, AtRight, Centred, Clipped };
    struct Case {
        unsigned format;
        const char* text;
        Expected expected;
    } cases[] = {
        {platform::kDtLeft, "Short", Expected::AtLeft},
        {platform::kDtRight, "Short", Expected::AtRight},
        {platform::kDtCenter, "Short", Expected::Centred},
        {platform::kDtLeft, "A text much too long for its box", Expected::Clipped},
        {platform::kDtRight, "A text much too long for its box", Expected::Clipped},
        {platform::kDtCenter, "A text much too long for its box", Expected::Clipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.format));
        ImageSurface s(200, 50);
        s.SetBkMode(platform::BkMode::Transparent);
        s.DrawText(c.text, box, c.format | vcenter);
        std::vector<int> ink = InkColumns(s, 0, 50);
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.front(), box.left);
        EXPECT_LT(ink.back(), box.right);
        switch (c.expected) {
            case Expected::AtLeft:
                EXPECT_LE(ink.front(), box.left + Bearing);
                EXPECT_LT(ink.back(), (box.left + box.right) / 2);
                break;
            case Expected::AtRight:
                EXPECT_GE(ink.back(), box.right - 1 - Bearing);
                EXPECT_GT(ink.front(), (box.left + box.right) / 2);
                break;
            case Expected::Centred:
                EXPECT_NEAR(ink.front() + ink.back(), box.left + box.right - 1, 2 * Bearing);
                break;
            case Expected::Clipped:  // the box's whole width is inked
                EXPECT_LE(ink.front(), box.left + Bearing);
                EXPECT_GE(ink.back(), box.right - 1 - Bearing);
                break;
        }
    }
}

TEST(SurfaceText, AmpersandIsDrawnNotTakenAsPrefix) {
    ImageSurface plain(200, 40), amp(200, 40);
    const platform::Rect box{0, 0, 200, 40};
    const unsigned format = platform::kDtVCenter;
    plain.DrawText("AB", box, format);
    amp.DrawText("A&B", box, format);
    // An ampersand taken as a prefix would vanish and leave "A&B" as wide as "AB". Drawn as a
    // character, it pushes the B, and with it the last inked column, to the right.
    EXPECT_GT(InkColumns(amp, 0, 40).back(), InkColumns(plain, 0, 40).back());
}

TEST(SurfaceFill, FocusRectangleDrawnTwiceLeavesNoTrace) {
    ImageSurface s(40, 20);
    s.FillSolidRect({0, 0, 40, 20}, {10, 200, 30});
    const platform::Rect r{2, 2, 30, 15};
    s.DrawFocusRect(r);
    int changed = 0;
    for (int x = 0; x < 40; ++x)
        changed += platform::test::PixelAt(s, x, 2) != Color{10, 200, 30};
    // The top edge covers columns 2 to 29, 28 pixels in all, so a solid line would change 28 and
    // fail the upper bound, while a dotted one changes about 14.
    EXPECT_GT(changed, 5);  // dotted: every other pixel of the top edge
    EXPECT_LT(changed, 28);
    EXPECT_EQ(platform::test::PixelAt(s, 10, 8), (Color{10, 200, 30}));  // inside stays
    // The second call with the same rectangle must undo the first, which is how a focus mark can
    // be erased without repainting what lies under it. The scan covers the whole surface, so stray
    // pixels outside the rectangle are caught too.
    s.DrawFocusRect(r);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(platform::test::PixelAt(s, x, y), (Color{10, 200, 30})) << x << "," << y;
    }
}

TEST(SurfaceFill, InvertRectInvertsOnlyInside) {
    ImageSurface s(20, 20);
    s.FillSolidRect({0, 0, 20, 20}, {10, 200, 30});
    s.InvertRect({5, 5, 10, 10});
    // Each channel becomes 255 minus itself: 10, 200, 30 turns into 245, 55, 225. The right and
    // bottom edges are exclusive, so (9, 9) is the last pixel inverted and (10, 10) keeps its
    // colour.
    EXPECT_EQ(platform::test::PixelAt(s, 5, 5), (Color{245, 55, 225}));
    EXPECT_EQ(platform::test::PixelAt(s, 9, 9), (Color{245, 55, 225}));
    EXPECT_EQ(platform::test::PixelAt(s, 10, 10), (Color{10, 200, 30}));
    EXPECT_EQ(platform::test::PixelAt(s, 4, 5), (Color{10, 200, 30}));
}

TEST(SurfaceFill, DashedPenLeavesGaps) {
    ImageSurface s(200, 10);
    s.SelectPen({platform::PenStyle::Dash, 1, kBlack});
    s.MoveTo(0, 5);
    s.LineTo(200, 5);
    int ink = 0;
    for (int x = 0; x < 200; ++x)
        ink += IsInk(platform::test::PixelAt(s, x, 5));
    // A solid line would darken all 200 pixels. The wide range asks for more dash than gap without
    // fixing the dash pattern itself.
    EXPECT_GT(ink, 100);
    EXPECT_LT(ink, 190);
}

TEST(SurfaceMetrics, ScreenFontMetricsAreSane) {
    // The figures depend on the font the system supplies, so only the relations between them are
    // checked.
    platform::TextMetrics tm = platform::GetScreenFontMetrics();
    EXPECT_GT(tm.height, 0);
    EXPECT_EQ(tm.height, tm.ascent + tm.descent);
    EXPECT_GT(tm.aveCharWidth, 0);
    EXPECT_GE(tm.maxCharWidth, tm.aveCharWidth);
    EXPECT_GE(tm.externalLeading, 0);
}

TEST(SurfaceColours, SelectedAndPlainColoursDiffer) {
    // Each pair is a foreground and background, or two backgrounds, that have to be told apart on
    // screen; the actual values are left open.
    EXPECT_NE(platform::GetSysColor(platform::SysColor::Highlight),
              platform::GetSysColor(platform::SysColor::Window));
    EXPECT_NE(platform::GetSysColor(platform::SysColor::HighlightText),
              platform::GetSysColor(platform::SysColor::Highlight));
    EXPECT_NE(platform::GetSysColor(platform::SysColor::WindowText),
              platform::GetSysColor(platform::SysColor::Window));
}

}  // namespace
