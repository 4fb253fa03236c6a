// What a column list looks like on screen: rendered rows, read back pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "controls/column_list_box.h"
#include "platform/list_box.h"
#include "platform/surface.h"
#include "platform/testing/window_probe.h"

namespace {

using controls::ColumnDef;
using platform::Color;
using platform::ImageSurface;
using platform::Rect;
using platform::SysColor;

bool IsInk(Color c, Color background) {
    auto diff = [](int a, int b) { return a > b ? a - b : b - a; };
    return diff(c.r, background.r) + diff(c.g, background.g) + diff(c.b, background.b) > 150;
}

// Leftmost and rightmost column of the image with ink in rows [top, bottom) and columns
// [from, to); {-1, -1} when there is none.
std::pair<int, int> InkSpan(const ImageSurface& s, int top, int bottom, int from, int to,
                            Color background) {
    std::pair<int, int> span{-1, -1};
    for (int x = from; x < to; ++x) {
        for (int y = top; y < bottom; ++y) {
            if (IsInk(platform::test::PixelAt(s, x, y), background)) {
                if (span.first < 0)
                    span.first = x;
                span.second = x;
                break;
            }
        }
    }
    return span;
}

struct Units {
    int u, m;
};

Units ScreenUnits() {
    platform::TextMetrics tm = platform::GetScreenFontMetrics();
    return {tm.aveCharWidth, tm.maxCharWidth};
}

// Draws rows the way the list window hands them out: one rectangle per row, stacked.
struct RowPainter {
    RowPainter(std::vector<ColumnDef> columns, const std::vector<std::string>& rows)
        : window(600, 200, platform::ListBoxStyle{true, false, false}) {
        list.Attach(window.Handle());
        list.SetColumns(static_cast<unsigned>(columns.size()), columns.data());
        for (const std::string& row : rows)
            list.InsertString(-1, row.c_str());
    }
    Rect Row(int i) const { return platform::test::GetItemRect(window.Handle(), i); }
    platform::test::StandaloneListBox window;
    controls::CResultListBox list;
};

// The font the main form paints its controls with: sans-serif, 8 points on a 96 dpi screen.
const platform::FontDesc kFormFont{"Sans Serif", 11, 400, false};

int InkWidthUnclipped(const std::string& text) {
    ImageSurface s(300, 40);
    s.SelectFont(kFormFont);
    s.DrawText(text, {10, 0, 290, 40}, platform::kDtLeft | platform::kDtVCenter);
    auto span = InkSpan(s, 0, 40, 0, 300, platform::kWhite);
    return span.second - span.first + 1;
}

TEST(ColumnPixels, RightAlignedPercentsEndTwoPixelsBeforeTheBoundary) {
    const Units x = ScreenUnits();
    const int boundary = 20 * x.u + x.m;  // E2 * U + M of the result list
    const int columnLeft = 12 * x.u + x.m + 4;
    RowPainter p({{5, 0}, {7, 0}, {8, 1}}, {"C|(6)| 40.00%", "H|(6)|  6.71%", "O|(1)|100.00%"});
    const char* const percents[] = {" 40.00%", "  6.71%", "100.00%"};
    ImageSurface s(600, 200);
    s.SelectFont(kFormFont);
    const Color window = platform::GetSysColor(SysColor::Window);
    std::vector<int> ends;
    for (int i = 0; i < 3; ++i) {
        Rect row = p.Row(i);
        p.list.DrawItemText(s, row, i, false);
        auto span = InkSpan(s, row.top, row.bottom, columnLeft, 600, window);
        ASSERT_GE(span.second, 0) << i;
        ends.push_back(span.second);
        // The whole percent is there: nothing of it was cut at the column's left edge. (A pixel
        // either way comes from the text's fractional position; a cut digit loses several.)
        EXPECT_NEAR(span.second - span.first + 1, InkWidthUnclipped(percents[i]), 1) << i;
    }
    // The text's advance ends at boundary - 2; the last pixel of "%" lies just inside it.
    EXPECT_LE(ends[0], boundary - 3);
    EXPECT_GE(ends[0], boundary - 5);
    EXPECT_EQ(ends[1], ends[0]);
    EXPECT_EQ(ends[2], ends[0]);
}

TEST(ColumnPixels, LongFieldsAreCutAtTheColumnEdges) {
    const Units x = ScreenUnits();
    const std::string wide(40, 'W');
    struct Case {
        int align;
        bool touchesLeft, touchesRight;  // which edges the cut text reaches
    } cases[] = {{0, false, true}, {1, true, false}, {2, true, true}};
    for (const Case& c : cases) {
        // A narrow middle column between two neighbours, so ink outside it would show.
        RowPainter p({{3, 0}, {6, c.align}, {3, 0}}, {"|" + wide + "|"});
        ImageSurface s(600, 40);
        const Color window = platform::GetSysColor(SysColor::Window);
        Rect row = p.Row(0);
        p.list.DrawItemText(s, row, 0, false);
        const int left = 3 * x.u + x.m + 6, right = 9 * x.u + x.m - 2;
        auto span = InkSpan(s, row.top, row.bottom, 0, 600, window);
        ASSERT_GE(span.first, 0) << c.align;
        EXPECT_GE(span.first, left) << c.align;
        EXPECT_LT(span.second, right) << c.align;
        // "W" fills its advance, so a cut edge has ink within a pixel or two of the column's edge.
        if (c.touchesLeft) {
            EXPECT_LE(span.first, left + 2) << c.align;
        }
        if (c.touchesRight) {
            EXPECT_GE(span.second, right - 3) << c.align;
        }
    }
}

TEST(ColumnPixels, SelectedRowShowsTheHighlightColours) {
    RowPainter p({{5, 0}, {7, 0}, {8, 1}}, {"C|(6)| 40.00%", "H|(6)|  6.71%"});
    p.window.Handle().SetCurSel(1);
    ImageSurface s(600, 200);
    platform::test::RenderTo(p.window.Handle(), s, {0, 0});
    const platform::Point o = platform::test::ClientOrigin(p.window.Handle());
    const Color highlight = platform::GetSysColor(SysColor::Highlight);
    const Color highlightText = platform::GetSysColor(SysColor::HighlightText);
    const Color window = platform::GetSysColor(SysColor::Window);
    Rect plain = p.Row(0), selected = p.Row(1);
    // Background at the right end of each row, where no text is.
    EXPECT_EQ(platform::test::PixelAt(s, o.x + 500, o.y + plain.top + 1), window);
    EXPECT_EQ(platform::test::PixelAt(s, o.x + 500, o.y + selected.top + 1), highlight);
    // The selected row's text is drawn in the highlight-text colour. Glyphs are smoothed, and
    // how many of their pixels take the pure colour depends on the face: a pixel counts when it
    // lies nearer the text colour than the background.
    const auto distance = [](Color a, Color b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    int textPixels = 0;
    for (int y = selected.top; y < selected.bottom; ++y) {
        for (int x = 0; x < 200; ++x) {
            const Color pixel = platform::test::PixelAt(s, o.x + x, o.y + y);
            textPixels += distance(pixel, highlightText) < distance(pixel, highlight);
        }
    }
    EXPECT_GT(textPixels, 10);
}

}  // namespace
