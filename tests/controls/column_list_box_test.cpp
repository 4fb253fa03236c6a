#include "controls/column_list_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/list_box.h"
#include "platform/testing/window_probe.h"
#include "recording_surface.h"

namespace {

using controls::ColumnDef;
using platform::Color;
using platform::Rect;
using platform::SysColor;

// Expected in the format of each text beside its alignment; the whole value is compared, so an
// additional flag would fail the test.
constexpr unsigned kRowFormat = platform::kDtVCenter;

struct Units {
    int u;  // average character width of the screen font
    int m;  // its maximum character width
};

Units ScreenUnits() {
    platform::TextMetrics tm = platform::GetScreenFontMetrics();
    return {tm.aveCharWidth, tm.maxCharWidth};
}

// A column list attached to a list window of its own.
struct ListFixture {
    explicit ListFixture(std::vector<ColumnDef> columns, int width = 400, int height = 120)
        : window(width, height, platform::ListBoxStyle{true, true, false}) {
        list.Attach(window.Handle());
        list.SetColumns(static_cast<unsigned>(columns.size()), columns.data());
    }
    // Declared before the list, so the window is made first and destroyed last, and its handle
    // stays valid for the list's whole life.
    platform::test::StandaloneListBox window;
    controls::CResultListBox list;
};

struct ExpectedText {
    std::string text;
    int left, right;
    unsigned align;
};

struct LayoutCase {
    const char* name;
    std::vector<ColumnDef> columns;
    std::string row;
    // A function, because the edges depend on font widths known only at run time; the lambdas
    // capture nothing, so they convert to this plain pointer.
    std::vector<ExpectedText> (*expected)(Units);
};

// Column edges as the layout defines them, with the indent 2: column 0 from 2 to E0*U + M,
// column 1 from E0*U + M + 6 to E1*U + M - 2, later columns from E(i-1)*U + M + 4 to Ei*U + M - 2.
const LayoutCase kLayouts[] = {
    {"result row",
     {{5, 0}, {7, 0}, {8, 1}},
     "C|(6)| 40.00%",
     [](Units x) {
         // Widths 5, 7 and 8 add up to edges 5, 12 and 20. With U = 6 and M = 12 the fields span 2
         // to 42, 48 to 82 and 88 to 130. Alignment code 1 means right, and the leading blank of
         // the last field is kept.
         return std::vector<ExpectedText>{
             {"C", 2, 5 * x.u + x.m, platform::kDtLeft},
             {"(6)", 5 * x.u + x.m + 6, 12 * x.u + x.m - 2, platform::kDtLeft},
             {" 40.00%", 12 * x.u + x.m + 4, 20 * x.u + x.m - 2, platform::kDtRight}};
     }},
    {"empty middle field",
     {{4, 0}, {4, 0}, {4, 0}},
     "a||b",
     [](Units x) {
         // The empty field makes no text call but still takes up its column: b starts after edge
         // 8, not 4.
         return std::vector<ExpectedText>{
             {"a", 2, 4 * x.u + x.m, platform::kDtLeft},
             {"b", 8 * x.u + x.m + 4, 12 * x.u + x.m - 2, platform::kDtLeft}};
     }},
    {"trailing separator",
     {{6, 0}, {6, 0}},
     "12|34|",
     [](Units x) {
         return std::vector<ExpectedText>{
             {"12", 2, 6 * x.u + x.m, platform::kDtLeft},
             {"34", 6 * x.u + x.m + 6, 12 * x.u + x.m - 2, platform::kDtLeft}};
     }},
    {"centred, and an unknown alignment code leaves its column blank",
     {{3, 2}, {3, 7}, {3, 0}},
     "x|y|z",
     [](Units x) {
         // Code 2 centres. Column 1 with code 7 draws no y, yet its width still counts, which puts
         // z after edge 6.
         return std::vector<ExpectedText>{
             {"x", 2, 3 * x.u + x.m, platform::kDtCenter},
             {"z", 6 * x.u + x.m + 4, 9 * x.u + x.m - 2, platform::kDtLeft}};
     }},
    {"symbol row",
     {{20, 0}, {100, 0}},
     "Me2|(CH3)2",
     [](Units x) {
         return std::vector<ExpectedText>{
             {"Me2", 2, 20 * x.u + x.m, platform::kDtLeft},
             {"(CH3)2", 20 * x.u + x.m + 6, 120 * x.u + x.m - 2, platform::kDtLeft}};
     }},
};

TEST(ColumnListBox, FieldsGoToTheirColumnRectangles) {
    const Units units = ScreenUnits();
    for (const LayoutCase& c : kLayouts) {
        ListFixture f(c.columns);
        f.list.InsertString(-1, c.row.c_str());
        RecordingSurface s(1600, 40);
        const Rect row = platform::test::GetItemRect(f.window.Handle(), 0);
        f.list.DrawItemText(s, row, 0, false);
        std::vector<ExpectedText> want = c.expected(units);
        // Ends the test on a differing count, since the loop indexes both lists with the same i. A
        // blank column shows as a missing call.
        ASSERT_EQ(s.texts.size(), want.size()) << c.name;
        for (std::size_t i = 0; i < want.size(); ++i) {
            const TextCall& got = s.texts[i];
            EXPECT_EQ(got.text, want[i].text) << c.name;
            EXPECT_EQ(got.rect, (Rect{want[i].left, row.top, want[i].right, row.bottom}))
                << c.name << " " << i;
            EXPECT_EQ(got.format, want[i].align | kRowFormat) << c.name << " " << i;
        }
    }
}

TEST(ColumnListBox, NoColumnsPaintsOnlyTheBackground) {
    ListFixture f({});
    f.list.InsertString(-1, "C|(6)| 40.00%");
    RecordingSurface s(400, 40);
    f.list.DrawItemText(s, platform::test::GetItemRect(f.window.Handle(), 0), 0, true);
    EXPECT_TRUE(s.texts.empty());
    ASSERT_EQ(s.fills.size(), 1u);
    EXPECT_EQ(s.fills[0].color, platform::GetSysColor(SysColor::Highlight));
}

TEST(ColumnListBox, SelectedAndPlainColoursAndTheirRestoring) {
    ListFixture f({{5, 0}, {7, 0}, {8, 1}});
    f.list.InsertString(-1, "C|(6)| 40.00%");
    const Rect row = platform::test::GetItemRect(f.window.Handle(), 0);
    struct Case {
        bool selected;
        SysColor background, text;
    } cases[] = {{true, SysColor::Highlight, SysColor::HighlightText},
                 {false, SysColor::Window, SysColor::WindowText}};
    for (const Case& c : cases) {
        RecordingSurface s(400, 40);
        s.SetTextColor({1, 2, 3});
        f.list.DrawItemText(s, row, 0, c.selected);
        ASSERT_EQ(s.fills.size(), 1u);
        EXPECT_EQ(s.fills[0].rect, row);
        EXPECT_EQ(s.fills[0].color, platform::GetSysColor(c.background));
        ASSERT_EQ(s.texts.size(), 3u);
        for (const TextCall& t : s.texts)
            EXPECT_EQ(t.color, platform::GetSysColor(c.text)) << t.text;
        EXPECT_EQ(s.textColor(), (Color{1, 2, 3}));  // put back after the row
        EXPECT_EQ(s.bkMode(), platform::BkMode::Opaque);
    }
}

TEST(ColumnListBox, ScrollableWidthCoversTheLastColumn) {
    const Units units = ScreenUnits();
    ListFixture f({{5, 0}, {7, 0}, {8, 1}});
    // With U = 6 and M = 12 this is 134, which is 4 more than the right edge 130 of the last
    // column's text.
    EXPECT_EQ(platform::test::GetHorizontalExtent(f.window.Handle()), 20 * units.u + 2 + units.m);
}

TEST(ColumnListBox, RowHeightComesFromTheScreenFont) {
    platform::TextMetrics tm = platform::GetScreenFontMetrics();
    ListFixture f({{5, 0}});
    // A row is the font's height less its external leading: 16 and 1 give 15. The list and its
    // window must both report it.
    EXPECT_EQ(f.list.ItemHeight(), tm.height - tm.externalLeading);
    EXPECT_EQ(platform::test::GetItemHeight(f.window.Handle()), tm.height - tm.externalLeading);
    EXPECT_EQ(f.list.TextIndent(), 2);
}

TEST(ColumnListBox, OwnFontMeasuresTheRowsAgain) {
    ListFixture f({{5, 0}});
    platform::FontDesc big{"", 40, 400, false};
    platform::TextMetrics tm = platform::GetScreenFontMetrics(&big);
    f.list.SetItemFont(&big);
    // Makes sure the big font really is taller, as otherwise the height checks could pass with the
    // font ignored.
    EXPECT_GT(tm.height, platform::GetScreenFontMetrics().height);
    EXPECT_EQ(platform::test::GetItemHeight(f.window.Handle()), tm.height - tm.externalLeading);
    f.list.SetItemFont(nullptr);
    tm = platform::GetScreenFontMetrics();
    EXPECT_EQ(platform::test::GetItemHeight(f.window.Handle()), tm.height - tm.externalLeading);
}

TEST(ColumnListBox, TheListWindowPaintsThroughTheColumns) {
    ListFixture f({{5, 0}, {7, 0}, {8, 1}});
    f.list.InsertString(-1, "C|(6)| 40.00%");
    RecordingSurface s(600, 200);
    // The window's own paint: what it draws lands on the rendered image.
    platform::test::RenderTo(f.window.Handle(), s, {0, 0});
    platform::Point origin = platform::test::ClientOrigin(f.window.Handle());
    Rect row = platform::test::GetItemRect(f.window.Handle(), 0);
    int lastInk = -1;
    for (int x = row.left; x < row.right; ++x) {
        for (int y = row.top; y < row.bottom; ++y) {
            Color c = platform::test::PixelAt(s, origin.x + x, origin.y + y);
            if (c.r < 100 && c.g < 100 && c.b < 100)
                lastInk = x;
        }
    }
    // The percent is right-aligned in its column, which ends at 20u + m - 2: its last ink lies
    // a pixel or so inside that edge, far right of where the row's raw text would end.
    const Units units = ScreenUnits();
    EXPECT_LE(lastInk, 20 * units.u + units.m - 3);
    EXPECT_GE(lastInk, 20 * units.u + units.m - 5);
}

// What each kind of draw request repaints, in order: an entire selected row is painted plain and
// then selected, and a focus change only toggles the focus rectangle.
TEST(ColumnListBox, DrawRequestsRepaintWhatChanged) {
    using platform::kOdaDrawEntire;
    using platform::kOdaFocus;
    using platform::kOdaSelect;
    const Color plain = platform::GetSysColor(SysColor::Window);
    const Color highlight = platform::GetSysColor(SysColor::Highlight);
    struct Case {
        const char* name;
        unsigned action;
        bool selected;
        // Background fills in the order they are made; each stands for one painting of the row.
        std::vector<Color> fills;
        // Toggling the rectangle twice would take it away again, so the exact number matters.
        int focusRects;
    } cases[] = {
        {"entire, plain", kOdaDrawEntire, false, {plain}, 0},
        {"entire, selected", kOdaDrawEntire, true, {plain, highlight}, 0},
        {"entire with the focus", kOdaDrawEntire | kOdaFocus, true, {plain, highlight}, 1},
        {"selection came", kOdaSelect, true, {highlight}, 0},
        {"selection went", kOdaSelect, false, {plain}, 0},
        {"focus only", kOdaFocus, true, {}, 1},
    };
    ListFixture f({{5, 0}, {7, 0}, {8, 1}});
    f.list.InsertString(-1, "C|(6)| 40.00%");
    const Rect row = platform::test::GetItemRect(f.window.Handle(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSurface s(400, 40);
        f.list.DrawItem({s, row, 0, c.action, c.selected, (c.action & kOdaFocus) != 0});
        std::vector<Color> fills;
        for (const FillCall& fill : s.fills) {
            EXPECT_EQ(fill.rect, row);
            fills.push_back(fill.color);
        }
        EXPECT_EQ(fills, c.fills);
        // One painting writes the row's three fields: an entire selected row is painted twice and
        // gives 6 texts, a focus change gives none.
        EXPECT_EQ(s.texts.size(), 3 * c.fills.size());
        ASSERT_EQ(s.focusRects.size(), static_cast<std::size_t>(c.focusRects));
        if (c.focusRects) {
            EXPECT_EQ(s.focusRects[0], row);
        }
    }
    // The lists order their rows themselves; the owner-draw comparison calls every pair equal.
    EXPECT_EQ(f.list.CompareItem("a|1", "b|2"), 0);
    EXPECT_EQ(f.list.CompareItem("1000|", "999|"), 0);
}

// Rows added one by one land at their sorted places; a row inserted at an index stays there.
TEST(ColumnListBox, AddStringKeepsTheRowsSorted) {
    struct Case {
        std::vector<std::string> added;
        // Rows from first to last. Plain byte order would fail here even with case ignored: '|'
        // comes after letters and digits in ASCII, so "Ca|" would go before "C|" and "Benzyl2|"
        // before "benzyl|".
        std::vector<std::string> shown;
    } cases[] = {
        // Mass numbers compare as text, not by value.
        {{"998|1|", "1002|1|", "999|1|", "1000|1|", "1001|1|"},
         {"1000|1|", "1001|1|", "1002|1|", "998|1|", "999|1|"}},
        // Letter case ignored; a name that begins a longer one comes first.
        {{"benzyl|C7H7", "Benzyl2|C7H7", "Acetyl|C2H3O"},
         {"Acetyl|C2H3O", "benzyl|C7H7", "Benzyl2|C7H7"}},
        {{"O|(1)| 53.29%", "Ca|(1)| 10.00%", "C|(6)| 40.00%", "H|(12)|  6.71%"},
         {"C|(6)| 40.00%", "Ca|(1)| 10.00%", "H|(12)|  6.71%", "O|(1)| 53.29%"}},
    };
    for (const Case& c : cases) {
        // Some rows have three fields for these two columns; that does not matter, as the whole
        // row text is read back, separators included.
        ListFixture f({{6, 0}, {6, 0}});
        for (const std::string& row : c.added)
            f.list.AddString(row.c_str());
        std::vector<std::string> shown;
        for (int i = 0; i < f.list.GetCount(); ++i)
            shown.push_back(f.list.GetItemText(i));
        EXPECT_EQ(shown, c.shown);
    }
    ListFixture f({{6, 0}});
    f.list.AddString("b");
    f.list.AddString("c");
    f.list.InsertString(0, "z");
    // The rows now stand as z, b, c, out of order. a sorts before all of them, so it lands at 0
    // and pushes z to 1.
    f.list.AddString("a");
    EXPECT_STREQ(f.list.GetItemText(0), "a");
    EXPECT_STREQ(f.list.GetItemText(1), "z");
}

}  // namespace
