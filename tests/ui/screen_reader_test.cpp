// The result list as a screen reader reads it: a list of rows read column by column, the row the
// user moves to with the keys selected and focused, and the reader told of each move.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/testing/simulated_input.h"
#include "platform/testing/window_probe.h"
#include "running_program.h"
#include "ui/resource_ids.h"

namespace platform::test {
void PrintTo(const AccessibilityRecorder::Notification& n, std::ostream* os) {
    *os << n.kind << " of " << n.role << " '" << n.name << "'";
}
}  // namespace platform::test

namespace {

using namespace ui;
using platform::test::AccessibilityRecorder;
using platform::test::AccessibleNode;
using ui_test::RunningProgram;
using ui_test::ScratchProfile;
using Notification = AccessibilityRecorder::Notification;

// Copper sulphate pentahydrate, 249.69 g/mol, as the mass percent list reads aloud, in the
// list's order of symbols.
const std::vector<std::string> kSpokenRows = {"Cu (1) 25.45%", "H (10) 4.04%", "O (9) 57.67%",
                                              "S (1) 12.84%"};

struct RowState {
    bool selected;
    bool focused;
    friend bool operator==(const RowState&, const RowState&) = default;
};

std::vector<RowState> RowStates(const AccessibleNode& list) {
    std::vector<RowState> states;
    for (const AccessibleNode& row : list.children)
        states.push_back({row.selected, row.focused});
    return states;
}

TEST(ScreenReader, ReadsTheMassPercentsAndTheRowTheKeysMoveTo) {
    // On an accessibility bus the toolkit is connected before the window is made, as a reader
    // that runs before the program is, and asks about the list while it is being built.
    const AccessibilityRecorder reader;
    ScratchProfile profile;
    RunningProgram program(profile.path);
    program.Calculate("CuSO4*5H2O");
    platform::FormView& form = program.Form();

    AccessibleNode list = platform::test::AccessibleTreeOf(form, IDC_RESULTLIST);
    EXPECT_EQ(list.role, "list");
    std::vector<std::string> names;
    for (const AccessibleNode& row : list.children) {
        EXPECT_EQ(row.role, "list item");
        EXPECT_TRUE(row.selectable);
        names.push_back(row.name);
    }
    EXPECT_EQ(names, kSpokenRows);
    EXPECT_EQ(RowStates(list), std::vector<RowState>(4, RowState{false, false}));

    // Tab from the exact-mass box reaches the list; its focus stands on the first row.
    form.SetFocus(IDC_EXACT);
    platform::test::PressKey(form, "Tab");
    ASSERT_EQ(platform::test::GetFocus(form), IDC_RESULTLIST);
    EXPECT_EQ(
        RowStates(platform::test::AccessibleTreeOf(form, IDC_RESULTLIST)),
        (std::vector<RowState>{{false, true}, {false, false}, {false, false}, {false, false}}));
    platform::test::PressKey(form, "Down");
    platform::test::PressKey(form, "Down");
    EXPECT_EQ(
        RowStates(platform::test::AccessibleTreeOf(form, IDC_RESULTLIST)),
        (std::vector<RowState>{{false, false}, {true, true}, {false, false}, {false, false}}));
    // Another calculation brings new rows, and the reader reads them.
    program.Calculate("H2O");
    names.clear();
    for (const AccessibleNode& row :
         platform::test::AccessibleTreeOf(form, IDC_RESULTLIST).children)
        names.push_back(row.name);
    EXPECT_EQ(names, (std::vector<std::string>{"H (2) 11.19%", "O (1) 88.81%"}));
}

// The result field has a label without an access key; the reader names the field by it, as the
// label reads in each mode.
TEST(ScreenReader, TheResultFieldIsNamedByItsLabel) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    program.Calculate("H2O");
    platform::FormView& form = program.Form();
    EXPECT_EQ(platform::test::AccessibleTreeOf(form, IDC_MASS).name, "Mol Mass:");
    ASSERT_TRUE(platform::test::ChooseMenuItem(program.Frame(), ID_OPTIONS_ISOTOPE));
    EXPECT_EQ(form.GetText(IDC_MASS_LABEL), "Mass No.");
    EXPECT_EQ(platform::test::AccessibleTreeOf(form, IDC_MASS).name, "Mass No.");
}

// The mode buttons are radio buttons to a reader as they are to the eye, with the mode checked.
TEST(ScreenReader, TheModeButtonsAreRadioButtons) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    platform::FormView& form = program.Form();
    const AccessibleNode percent = platform::test::AccessibleTreeOf(form, IDC_MASSPERCENT);
    const AccessibleNode isotope = platform::test::AccessibleTreeOf(form, IDC_ISOTOPE);
    EXPECT_EQ(percent.role, "radio button");
    EXPECT_EQ(percent.name, "Mass Percent:");
    EXPECT_TRUE(percent.checked);
    EXPECT_EQ(isotope.role, "radio button");
    EXPECT_EQ(isotope.name, "Isotope Distrib.:");
    EXPECT_FALSE(isotope.checked);
    EXPECT_EQ(platform::test::AccessibleTreeOf(form, IDC_EXACT).role, "check box");
}

TEST(ScreenReader, HearsOfTheRowTheKeysMoveTo) {
    AccessibilityRecorder reader;
    if (!reader.Listening())
        GTEST_SKIP() << "no accessibility bus; the test runs on one of its own under ctest";
    ScratchProfile profile;
    RunningProgram program(profile.path);
    program.Calculate("CuSO4*5H2O");
    platform::FormView& form = program.Form();
    form.SetFocus(IDC_EXACT);
    reader.TakeListNotifications();

    platform::test::PressKey(form, "Tab");
    ASSERT_EQ(platform::test::GetFocus(form), IDC_RESULTLIST);
    // The list itself first, then its current row.
    EXPECT_EQ(
        reader.TakeListNotifications(),
        (std::vector<Notification>{{"focus", "list", ""}, {"focus", "list item", kSpokenRows[0]}}));
    platform::test::PressKey(form, "Down");
    EXPECT_EQ(reader.TakeListNotifications(),
              (std::vector<Notification>{{"selection", "list item", kSpokenRows[0]},
                                         {"focus", "list item", kSpokenRows[0]}}));
    platform::test::PressKey(form, "End");
    EXPECT_EQ(reader.TakeListNotifications(),
              (std::vector<Notification>{{"selection removed", "list item", kSpokenRows[0]},
                                         {"selection", "list item", kSpokenRows[3]},
                                         {"focus", "list item", kSpokenRows[3]}}));
    // At the last row Down moves nothing, and nothing is said.
    platform::test::PressKey(form, "Down");
    EXPECT_TRUE(reader.TakeListNotifications().empty());
}

}  // namespace
