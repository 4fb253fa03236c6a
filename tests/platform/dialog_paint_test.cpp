// Dialogs that paint their client area through a handler, and hidden template controls.
#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/testing/gui_session.h"
#include "platform/testing/window_probe.h"

namespace {

using platform::ControlKind;

constexpr int kFrame = 10;
constexpr int kHiddenRect = 11;

constexpr platform::ControlTemplate kControls[] = {
    {kFrame, ControlKind::BlackFrame, "", platform::kStyleNone, 4, 4, 40, 20},
    {kHiddenRect, ControlKind::BlackFrame, "", platform::kHidden, 60, 4, 20, 20},
    {platform::kIdOk, ControlKind::PushButton, "OK", platform::kTabStop, 4, 40, 40, 14},
};

constexpr platform::DialogTemplate kTemplate{
    "Paint", 100, 60, "MS Sans Serif", 8, platform::kDialogCaption, kControls};

TEST(DialogPaint, TheHandlerPaintsAnErasedClientAreaWhenShownAndWhenInvalidated) {
    platform::Application app;
    // Not the white of a fresh surface, so that an unerased pass shows.
    const platform::test::DarkPalette dark;
    platform::Dialog dialog(kTemplate, nullptr);
    int passes = 0;
    platform::Size painted;
    dialog.SetPaintHandler([&](platform::Surface& dc) {
        ++passes;
        painted = dialog.ClientSize();
        // A filled square left of the frame, in the second pass only.
        if (passes == 2)
            dc.FillSolidRect({0, 0, 4, 4}, platform::kBlack);
    });
    dialog.SetShownHandler([&] {
        app.PumpMessages();
        EXPECT_EQ(passes, 1);
        EXPECT_EQ(painted, dialog.ClientSize());
        EXPECT_EQ(platform::test::PixelAt(dialog, {1, 1}), platform::test::DarkPalette::kWindow);
        dialog.Invalidate();
        dialog.Invalidate();  // requests before the pass make one pass
        EXPECT_EQ(passes, 1);
        app.PumpMessages();
        EXPECT_EQ(passes, 2);
        EXPECT_EQ(platform::test::PixelAt(dialog, {1, 1}), platform::kBlack);
        // A hidden control draws nothing, yet has its rectangle.
        const platform::Rect hidden = dialog.ControlRect(kHiddenRect);
        EXPECT_GT(hidden.Width(), 0);
        EXPECT_NE(platform::test::PixelAt(dialog, {hidden.left, hidden.top}), platform::kBlack);
        const platform::Rect frame = dialog.ControlRect(kFrame);
        EXPECT_EQ(platform::test::PixelAt(dialog, {frame.left, frame.top}), platform::kBlack);
        dialog.EndDialog(platform::kIdOk);
    });
    EXPECT_EQ(dialog.DoModal(), platform::kIdOk);
}

}  // namespace
