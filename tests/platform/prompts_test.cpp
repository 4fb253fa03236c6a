// The toolkit's message boxes stand over the window they belong to, the dialog that is up or
// else the main window, and carry the program's icon.
#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/frame_window.h"
#include "platform/prompts.h"
#include "platform/testing/simulated_input.h"

namespace {

constexpr platform::ControlTemplate kControls[] = {
    {platform::kIdOk, platform::ControlKind::PushButton, "OK", platform::kTabStop, 4, 40, 40, 14},
};
constexpr platform::DialogTemplate kTemplate{
    "OWNER", 160, 60, "MS Sans Serif", 8, platform::kDialogCaption, kControls};

// Only the midpoint of inner is tested, with the right and bottom edges excluded, so a box larger
// than its owner still passes as long as it is centred over it.
bool CentreWithin(const platform::Rect& inner, const platform::Rect& outer) {
    const int x = (inner.left + inner.right) / 2, y = (inner.top + inner.bottom) / 2;
    return x >= outer.left && x < outer.right && y >= outer.top && y < outer.bottom;
}

TEST(NativePrompts, AMessageStandsOverTheWindowItBelongsToWithTheIcon) {
    platform::Application app;
    platform::FrameWindow frame(app);
    frame.SetTitle("MAIN");
    frame.SetClientSize({300, 200});
    frame.SetNormalRect({200, 150, 520, 380});
    frame.Show();
    app.PumpMessages();
    const std::unique_ptr<platform::Prompts> prompts = platform::MakeNativePrompts();

    platform::test::SeenMessageBox fromMain;
    // Set up before ShowMessage, because the answer has to be waiting when the box opens. If the
    // callback never ran, fromMain would stay blank and the text check below would fail.
    platform::test::AnswerNextMessageBox(
        [&](const platform::test::SeenMessageBox& s) { fromMain = s; });
    prompts->ShowMessage("VALDRON", "from the main window");
    EXPECT_EQ(fromMain.text, "from the main window");
    EXPECT_EQ(fromMain.ownerCaption, "MAIN");
    EXPECT_TRUE(fromMain.hasIcon);
    EXPECT_TRUE(CentreWithin(fromMain.box, fromMain.owner));

    platform::Dialog dialog(kTemplate, &frame);
    platform::test::SeenMessageBox fromDialog;
    // DoModal does not return until the dialog ends, so the second box has to be raised from
    // inside it, once the dialog is up. EndDialog then lets DoModal return.
    dialog.SetShownHandler([&] {
        platform::test::AnswerNextMessageBox(
            [&](const platform::test::SeenMessageBox& s) { fromDialog = s; });
        prompts->ShowMessage("VALDRON", "from the dialog");
        dialog.EndDialog(platform::kIdOk);
    });
    dialog.DoModal();
    EXPECT_EQ(fromDialog.text, "from the dialog");
    // The same prompts object, made before this dialog existed, now reports the dialog as owner,
    // so the owner has to be found at each call and not fixed when the object is made.
    EXPECT_EQ(fromDialog.ownerCaption, "OWNER");
    EXPECT_TRUE(fromDialog.hasIcon);
    EXPECT_TRUE(CentreWithin(fromDialog.box, fromDialog.owner));
}

}  // namespace
