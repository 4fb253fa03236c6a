// The main frame: its position from "Window Size"/"Rect", its fixed size, and the Stay On Top and
// Save Position options with their check marks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "running_program.h"
#include "ui/resource_ids.h"

namespace {

using namespace ui;
using ui_test::RunningProgram;
using ui_test::ScratchProfile;

platform::Size WindowSize(const platform::FrameWindow& frame) {
    const platform::Rect r = frame.GetWindowRect();
    return {r.Width(), r.Height()};
}

// The size the form gives the window, whatever the file says.
platform::Size FittedSize() {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    return WindowSize(program.Frame());
}

TEST(MainFrame, OpensWhereRectSaysInTheSizeOfTheForm) {
    const platform::Size fitted = FittedSize();
    struct Case {
        const char* rect;  // nullptr: no such key
        int left, top;
    } cases[] = {
        {nullptr, 20, 10},
        {"", 20, 10},
        {"0100 0050 0400 0300", 100, 50},  // not 300 x 250: only the position counts
        {"-020 0010 0300 0200", -20, 10},
        {"  30 0040", 30, 40},  // leading blanks are skipped
        {"12", 12, 0},          // no second field
        {"x", 0, 0},            // no digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect ? c.rect : "(none)");
        ScratchProfile profile;
        if (c.rect)
            profile.Write(std::string("[Window Size]\r\nRect=") + c.rect + "\r\n");
        RunningProgram program(profile.path);
        const platform::Rect r = program.Frame().GetWindowRect();
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.top, c.top);
        EXPECT_EQ(r.Width(), fitted.cx);
        EXPECT_EQ(r.Height(), fitted.cy);
        // The decorations are the window manager's and come only with the showing; the
        // position is the one given.
        const platform::Rect& fixed = program.MainFrame().m_rcFixed;
        EXPECT_EQ(fixed.left, c.left);
        EXPECT_EQ(fixed.top, c.top);
    }
}

// A position stored on a larger or a second screen, or a number no screen reaches, must not open
// the window where nobody can see it: it comes back onto the screen in its fitted size, as the
// window system's placement does with a rectangle wholly off every screen. Partly off is as asked
// (the -20 of the test above).
TEST(MainFrame, APositionOffEveryScreenOpensOnTheScreen) {
    const platform::Size fitted = FittedSize();
    for (const char* rect :
         {"5000 4000 5300 4200", "-9000 -0700 -8700 -0500", "99999999999 -99999999999",
          "2147483647 2147483647", "-2147483648 -2147483648"}) {
        SCOPED_TRACE(rect);
        ScratchProfile profile;
        profile.Write(std::string("[Options]\r\nSavePosition=1\r\n[Window Size]\r\nRect=") + rect +
                      "\r\n");
        platform::Rect shown;
        {
            RunningProgram program(profile.path);
            platform::FrameWindow& frame = program.Frame();
            const platform::Rect area = platform::test::GetWorkArea(frame);
            shown = frame.GetWindowRect();
            // The decorations come only with the showing and may stick out a little.
            EXPECT_GE(shown.left, area.left);
            EXPECT_GE(shown.top, area.top);
            EXPECT_LT(shown.right - area.right, fitted.cx / 8);
            EXPECT_LT(shown.bottom - area.bottom, fitted.cy / 8);
            EXPECT_EQ(shown.Width(), fitted.cx);
            EXPECT_EQ(shown.Height(), fitted.cy);
        }
        char want[64];
        std::snprintf(want, sizeof want, "%04d %04d %04d %04d", shown.left, shown.top, shown.right,
                      shown.bottom);
        EXPECT_EQ(profile.Find("Window Size", "Rect"), want);
    }
}

TEST(MainFrame, TheWindowCannotBeResized) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    platform::FrameWindow& frame = program.Frame();
    const platform::Size fitted = WindowSize(frame);
    for (platform::Size wanted : {platform::Size{fitted.cx + 120, fitted.cy + 80},
                                  platform::Size{fitted.cx / 2, fitted.cy / 2}}) {
        platform::test::Resize(frame, wanted);
        EXPECT_EQ(WindowSize(frame).cx, fitted.cx);
        EXPECT_EQ(WindowSize(frame).cy, fitted.cy);
    }
    EXPECT_FALSE(platform::test::HasMaximizeBox(frame));
}

TEST(MainFrame, SavePositionWritesTheRectangleAtExit) {
    struct Case {
        const char* name;
        bool savePosition;
        int left, top;
    } cases[] = {
        {"moved", true, 123, 45},
        {"a minus sign counts as one of the four places", true, -5, 7},
        {"off: the stored position stays", false, 300, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchProfile profile;
        profile.Write(std::string("[Options]\r\nSavePosition=") + (c.savePosition ? "1" : "0") +
                      "\r\n[Window Size]\r\nRect=0100 0050 0400 0300\r\n");
        platform::Size size;
        {
            RunningProgram program(profile.path);
            platform::FrameWindow& frame = program.Frame();
            EXPECT_EQ(platform::test::GetMenuItemState(frame, ID_OPTIONS_SAVEPOSITION).checked,
                      c.savePosition);
            size = WindowSize(frame);
            // As the user dragging the window by its title bar.
            frame.SetNormalRect({c.left, c.top, c.left + size.cx, c.top + size.cy});
        }
        char want[64];
        if (c.savePosition) {
            std::snprintf(want, sizeof want, "%04d %04d %04d %04d", c.left, c.top, c.left + size.cx,
                          c.top + size.cy);
        } else {
            std::snprintf(want, sizeof want, "0100 0050 0400 0300");
        }
        EXPECT_EQ(profile.Find("Window Size", "Rect"), want);
        RunningProgram next(profile.path);
        const platform::Rect r = next.Frame().GetWindowRect();
        EXPECT_EQ(r.left, c.savePosition ? c.left : 100);
        EXPECT_EQ(r.top, c.savePosition ? c.top : 50);
    }
}

TEST(MainFrame, StayOnTopAndSavePositionToggleTheirMarksAndAreWrittenAtExit) {
    const platform::Size fitted = FittedSize();
    ScratchProfile profile;
    profile.Write("[Options]\r\nStayOnTop=5\r\n");
    {
        RunningProgram program(profile.path);
        platform::FrameWindow& frame = program.Frame();
        ui::CMainFrame& mainFrame = program.MainFrame();
        // Any value but 0 counts as on.
        EXPECT_TRUE(platform::test::IsTopmost(frame));
        EXPECT_TRUE(platform::test::GetMenuItemState(frame, ID_OPTIONS_STAYONTOP).checked);
        EXPECT_EQ(mainFrame.m_bStayOnTop, 5);
        const platform::Rect before = frame.GetWindowRect();

        EXPECT_TRUE(platform::test::ChooseMenuItem(frame, ID_OPTIONS_STAYONTOP));
        EXPECT_FALSE(platform::test::IsTopmost(frame));
        EXPECT_FALSE(platform::test::GetMenuItemState(frame, ID_OPTIONS_STAYONTOP).checked);
        EXPECT_EQ(mainFrame.m_bStayOnTop, 0);
        EXPECT_TRUE(platform::test::ChooseMenuItem(frame, ID_OPTIONS_STAYONTOP));
        EXPECT_TRUE(platform::test::IsTopmost(frame));
        EXPECT_TRUE(platform::test::IsVisible(frame));
        EXPECT_EQ(frame.GetWindowRect(), before);  // neither moved nor sized
        EXPECT_TRUE(platform::test::ChooseMenuItem(frame, ID_OPTIONS_STAYONTOP));

        EXPECT_TRUE(platform::test::ChooseMenuItem(frame, ID_OPTIONS_SAVEPOSITION));
        EXPECT_TRUE(platform::test::GetMenuItemState(frame, ID_OPTIONS_SAVEPOSITION).checked);
        EXPECT_EQ(mainFrame.m_bSavePosition, 1);
        EXPECT_EQ(frame.GetWindowRect(), before);
        // Nothing is written until the window goes.
        EXPECT_EQ(profile.Find("Options", "StayOnTop"), "5");
        EXPECT_EQ(profile.Find("Options", "SavePosition"), std::nullopt);
    }
    EXPECT_EQ(profile.Find("Options", "StayOnTop"), "0");
    EXPECT_EQ(profile.Find("Options", "SavePosition"), "1");
    char rect[64];
    std::snprintf(rect, sizeof rect, "0020 0010 %04d %04d", 20 + fitted.cx, 10 + fitted.cy);
    EXPECT_EQ(profile.Find("Window Size", "Rect"), rect);
    RunningProgram next(profile.path);
    EXPECT_FALSE(platform::test::IsTopmost(next.Frame()));
    EXPECT_TRUE(platform::test::GetMenuItemState(next.Frame(), ID_OPTIONS_SAVEPOSITION).checked);
    EXPECT_TRUE(platform::test::ChooseMenuItem(next.Frame(), ID_OPTIONS_SAVEPOSITION));
    EXPECT_FALSE(platform::test::GetMenuItemState(next.Frame(), ID_OPTIONS_SAVEPOSITION).checked);
    next.Exit();
    EXPECT_EQ(profile.Find("Options", "SavePosition"), "0");
}

}  // namespace
