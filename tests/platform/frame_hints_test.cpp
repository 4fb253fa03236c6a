// A change of the main window's hints on the screen keeps its native window: Stay On Top and a
// greyed Close are hints to the window manager, not a new window that unmaps and maps again.
#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/frame_window.h"
#include "platform/testing/frame_probe.h"
#include "platform/testing/native_window.h"

namespace {

TEST(FrameHints, TopmostAndCloseChangeOnTheWindowThatIsShown) {
    platform::Application app;
    platform::FrameWindow frame(app);
    frame.SetTitle("Hints");
    frame.SetMaximizeBox(false);
    frame.SetClientSize({200, 100});
    frame.SetNormalRect({40, 30, 260, 160});
    frame.Show();
    app.PumpMessages();
    const platform::test::NativeWindowState shown = platform::test::NativeWindowOf(frame);
    ASSERT_NE(shown.id, 0u);
    EXPECT_TRUE(shown.closeButton);
    EXPECT_FALSE(shown.staysOnTop);
    const platform::Rect place = frame.GetWindowRect();

    struct Step {
        const char* what;
        void (*change)(platform::FrameWindow&);
        bool closeButton, staysOnTop;
    } steps[] = {
        {"on top", [](platform::FrameWindow& f) { f.SetTopmost(true); }, true, true},
        {"close greyed", [](platform::FrameWindow& f) { f.EnableClose(false); }, false, true},
        {"close back", [](platform::FrameWindow& f) { f.EnableClose(true); }, true, true},
        {"not on top", [](platform::FrameWindow& f) { f.SetTopmost(false); }, true, false},
    };
    for (const Step& step : steps) {
        step.change(frame);
        // Looked at before and after the events the change queued have run.
        for (int pass = 0; pass < 2; ++pass) {
            const platform::test::NativeWindowState now = platform::test::NativeWindowOf(frame);
            EXPECT_EQ(now.id, shown.id) << step.what;
            EXPECT_TRUE(now.visible) << step.what;
            EXPECT_EQ(now.closeButton, step.closeButton) << step.what;
            EXPECT_EQ(now.staysOnTop, step.staysOnTop) << step.what;
            EXPECT_EQ(frame.GetWindowRect(), place) << step.what;
            app.PumpMessages();
        }
    }
    EXPECT_FALSE(platform::test::IsTopmost(frame));
    EXPECT_TRUE(platform::test::IsCloseEnabled(frame));
}

}  // namespace
