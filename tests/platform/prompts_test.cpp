// The toolkit's message boxes stand over the window they belong to, the dialog that is up or
// else the main window, and carry the program's icon.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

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
    platform::test::AnswerNextMessageBox(
        [&](const platform::test::SeenMessageBox& s) { fromMain = s; });
    prompts->ShowMessage("VALDRON", "from the main window");
    EXPECT_EQ(fromMain.text, "from the main window");
    EXPECT_EQ(fromMain.ownerCaption, "MAIN");
    EXPECT_TRUE(fromMain.hasIcon);
    EXPECT_TRUE(CentreWithin(fromMain.box, fromMain.owner));

    // A path in a message is UTF-8, the rest of the program's texts Latin-1.
    struct Case {
        std::string text, shown;
    } cases[] = {
        {"The file could not be written: /tmp/\xD1\x81\xD0\xBF.wmf (No space left on device)",
         "The file could not be written: /tmp/сп.wmf (No space left on device)"},
        {"Unknown User-Defined Symbol :Caf\xE9: !", "Unknown User-Defined Symbol :Café: !"},
    };
    for (const Case& c : cases) {
        platform::test::SeenMessageBox seen;
        platform::test::AnswerNextMessageBox(
            [&](const platform::test::SeenMessageBox& s) { seen = s; });
        prompts->ShowMessage("VALDRON", c.text);
        EXPECT_EQ(seen.text, c.shown);
    }

    platform::Dialog dialog(kTemplate, &frame);
    platform::test::SeenMessageBox fromDialog;
    dialog.SetShownHandler([&] {
        platform::test::AnswerNextMessageBox(
            [&](const platform::test::SeenMessageBox& s) { fromDialog = s; });
        prompts->ShowMessage("VALDRON", "from the dialog");
        dialog.EndDialog(platform::kIdOk);
    });
    dialog.DoModal();
    EXPECT_EQ(fromDialog.text, "from the dialog");
    EXPECT_EQ(fromDialog.ownerCaption, "OWNER");
    EXPECT_TRUE(fromDialog.hasIcon);
    EXPECT_TRUE(CentreWithin(fromDialog.box, fromDialog.owner));
}

// A save dialog that opens with a name of wildcards lists what matches and stays, as the window
// system's does, rather than writing a file of that name; the name chosen then comes back in the
// file system's encoding, whatever its letters.
TEST(NativePrompts, ANameOfWildcardsFiltersAndAChosenNameKeepsItsLetters) {
    platform::Application app;
    std::string folder = ::testing::TempDir() + "prompts-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::unique_ptr<platform::Prompts> prompts = platform::MakeNativePrompts();
    const platform::SaveAsRequest request{
        .title = "Choose Metafilename",
        .filter = "Metafiles (*.wmf)|*.wmf|All Files (*.*)|*.*||",
        .initialName = folder + "/*.wmf",
        .defaultExtension = "WMF",
    };
    struct Case {
        std::vector<std::string> typed;  // into each dialog that comes up; empty: Enter alone
        std::string filterShownSecond;
        std::string chosen;  // in the folder
    } cases[] = {
        {{"", "спектр.wmf"}, "Metafiles (*.wmf)", "спектр.wmf"},
        {{"*.emf;*.wmf", "chlore-é.wmf"}, "*.emf *.wmf", "chlore-é.wmf"},
        // A pattern with a folder before it lists that folder.
        {{folder + "/sub/*.wmf", "x.wmf"}, "Metafiles (*.wmf)", "sub/x.wmf"},
    };
    std::filesystem::create_directory(folder + "/sub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        std::vector<platform::test::SeenFileDialog> seen;
        platform::test::AnswerFileDialogs(
            c.typed, [&](const platform::test::SeenFileDialog& s) { seen.push_back(s); });
        const std::optional<std::string> path = prompts->AskSaveAs(request);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].name, "*.wmf");
        EXPECT_EQ(seen[0].filter, "Metafiles (*.wmf)");
        EXPECT_EQ(seen[1].filter, c.filterShownSecond);
        EXPECT_EQ(path, folder + "/" + c.chosen);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
