// The About box and the hints: opened by their commands and shortcuts over the main window, with
// their texts as the user reads them, and closed by every way the user has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_script.h"
#include "platform/testing/simulated_input.h"
#include "platform/testing/window_probe.h"
#include "running_program.h"
#include "ui/resource_ids.h"

namespace {

using namespace ui;
using ui_test::DialogScript;
using ui_test::RunningProgram;
using ui_test::ScratchProfile;

const std::vector<std::string> kAboutTexts = {
    "V A L D R O N 3 2   v1.60",
    "Copyright (C) 2026 The VALDRON Authors",
    "[VERSION FOR 32BIT-WINDOWS]",
    "-->  program to calculate mol masses  <--",
    "Comments, wishes and bug reports are welcome",
    "through the VALDRON issue tracker.",
};

const std::vector<std::string> kHintsTexts = {
    "Allowed characters (spaces will be ignored):    A..Z a..z 0..9 ( ) [ ] { } . * = -",
    "The chemical symbols must be entered case sensitive: e.g. Ba, not BA or ba.",
    "Exception: one character symbols might be entered lower case: e.g.  ch3oh.",
    "Besides all chemical elements, some additional symbols are defined:",
    "Me (Methyl)    Et (Ethyl)    Prop (Propyl)    Bu (Butyl)    Pen (Pentyl)",
    "Hex (Hexyl)    Ph (Phenyl)    Ts (Tosyl)    Cp (Cyclopentadienyl)    aq (Water)",
    "The option User-Defined Symbols allows the user to define own symbols, e.g.",
    ".Benzyl. for C6H5-CH2-. A symbol can be defined after the calculation of a",
    "formula. The definitions can be used by entering them surrounded by points.",
    "If the radio button Mass Percents is activated, the percentage of the ",
    "elements will be calculated. To get information about the isotope distribution ",
    "of the fragment, activate the radio button Isotope Distribution.",
    "Examples:        ch2=ch2        [Fe(Cp)2]        Ts-OCH3        Na2SO4 * 10 aq",
    "[V{N(SiMe3)2}3]        .Benzyl.-Cl        2 (MgO * CaO)        Pb(ch3coo)4",
};

// Away from the screen's edges, so that a dialog centred over it stays whole on the screen.
constexpr const char* kWindowInTheMiddle = "[Window Size]\r\nRect=0260 0180 0500 0400\r\n";

platform::Point Centre(const platform::Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Within the few pixels that the title bar of the owner may shift it.
void ExpectCentredOver(const platform::Dialog& dialog, const platform::FrameWindow& owner) {
    const platform::Point d = Centre(dialog.GetWindowRect());
    const platform::Point o = Centre(owner.GetWindowRect());
    EXPECT_NEAR(d.x, o.x, 16) << platform::test::Caption(dialog);
    EXPECT_NEAR(d.y, o.y, 16) << platform::test::Caption(dialog);
}

TEST(AboutBox, ShowsItsTextsAndPictureCentredAndTheClickOnThePictureClosesIt) {
    ScratchProfile profile;
    profile.Write(kWindowInTheMiddle);
    RunningProgram program(profile.path);
    bool shown = false;
    {
        DialogScript script(program.Platform());
        script.Then("ABOUT", [&](platform::Dialog& about) {
            shown = true;
            EXPECT_EQ(platform::test::StaticTexts(about), kAboutTexts);
            EXPECT_EQ(about.GetText(IDC_ABOUT_PICTURE), "VD32");
            // Fitted to its 32 x 32 picture instead of the template's 14 x 16 units.
            const platform::Rect button = about.ControlRect(IDC_ABOUT_PICTURE);
            EXPECT_EQ(button.Width(), 32);
            EXPECT_EQ(button.Height(), 32);
            EXPECT_EQ(platform::test::GetFocus(about), IDC_ABOUT_PICTURE);
            // The picture is the program's icon with the digits 32 in large yellow type; they
            // stand in its lower left quarter, where the icon itself has one small yellow dot.
            int yellow = 0;
            for (int y = button.top + 16; y < button.bottom; ++y) {
                for (int x = button.left; x < button.left + 16; ++x)
                    yellow += platform::test::PixelAt(about, {x, y}) == platform::Color{255, 255, 0}
                                  ? 1
                                  : 0;
            }
            EXPECT_GE(yellow, 30);
            ExpectCentredOver(about, program.Frame());
            platform::test::ClickControl(about, IDC_ABOUT_PICTURE);
        });
        EXPECT_TRUE(program.Frame().Commands().Execute(ID_APP_ABOUT));
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(program.messages.empty());
}

TEST(HintsDialog, ShowsItsTextsCentredWithTheFocusOnOk) {
    ScratchProfile profile;
    profile.Write(kWindowInTheMiddle);
    RunningProgram program(profile.path);
    bool shown = false;
    {
        DialogScript script(program.Platform());
        script.Then("HELP", [&](platform::Dialog& hints) {
            shown = true;
            EXPECT_EQ(platform::test::StaticTexts(hints), kHintsTexts);
            EXPECT_EQ(hints.GetText(platform::kIdOk), "OK");
            EXPECT_EQ(platform::test::GetFocus(hints), platform::kIdOk);
            ExpectCentredOver(hints, program.Frame());
            platform::test::ClickControl(hints, platform::kIdOk);
        });
        EXPECT_TRUE(program.Frame().Commands().Execute(ID_HELP_HINTS));
    }
    EXPECT_TRUE(shown);
}

// The shortcuts reach the two commands wherever the focus is, and each way of closing works.
TEST(AboutAndHints, OpenByTheirShortcutsAndCloseByEnterAndEscape) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    const struct {
        const char* keys;
        const char* caption;
        const char* closeKey;
    } cases[] = {
        {"Shift+F10", "ABOUT", "Return"},
        {"Shift+F10", "ABOUT", "Esc"},
        {"F1", "HELP", "Return"},
        {"F1", "HELP", "Esc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " closed by " + c.closeKey);
        program.Form().SetFocus(IDC_FORMULA);
        DialogScript script(program.Platform());
        script.Then(c.caption, [&](platform::Dialog& dialog) {
            platform::test::PressKey(dialog, c.closeKey);
            EXPECT_FALSE(platform::test::IsShown(dialog));
        });
        platform::test::PressKey(program.Form(), c.keys);
    }
    // The formula field was not typed into on the way.
    EXPECT_EQ(program.Form().GetText(IDC_FORMULA), "");
}

TEST(AboutAndHints, AreAlwaysEnabled) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    EXPECT_TRUE(program.Frame().Commands().IsEnabled(ID_APP_ABOUT));
    EXPECT_TRUE(program.Frame().Commands().IsEnabled(ID_HELP_HINTS));
}

}  // namespace
