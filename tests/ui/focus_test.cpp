// The keyboard focus shows on every control of the form that Tab reaches, the empty result list
// included, whose owner draws the focus rectangle where its first row would be.
#include <gtest/gtest.h>

#include "platform/testing/simulated_input.h"
#include "platform/testing/window_probe.h"
#include "running_program.h"
#include "ui/resource_ids.h"

namespace {

using namespace ui;
using ui_test::RunningProgram;
using ui_test::ScratchProfile;

void ExpectTabShowsTheFocusOn(RunningProgram& program, std::initializer_list<int> order) {
    platform::FormView& form = program.Form();
    form.SetFocus(IDC_FORMULA);
    for (int id : order) {
        const platform::test::ControlPixels before = platform::test::PixelsOf(form, id);
        platform::test::PressKey(form, "Tab");
        ASSERT_EQ(platform::test::GetFocus(form), id);
        EXPECT_NE(platform::test::PixelsOf(form, id), before) << id;
    }
}

TEST(Focus, TabShowsItOnEveryControlOfTheForm) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    ASSERT_TRUE(program.ResultRows().empty());
    ExpectTabShowsTheFocusOn(program, {IDC_EXACT, IDC_RESULTLIST, IDC_MASSPERCENT});
    // With rows, the focus rectangle stands on the first row.
    program.Calculate("H2O");
    ASSERT_FALSE(program.ResultRows().empty());
    ExpectTabShowsTheFocusOn(program, {IDC_EXACT, IDC_RESULTLIST, IDC_MASSPERCENT});
}

// As in any dialog, a label's access key selects its field's text, also when the field has the
// focus already: what is typed next replaces it.
TEST(Focus, ALabelsAccessKeySelectsItsFieldsText) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    platform::FormView& form = program.Form();
    program.TypeFormula("H2O");
    ASSERT_EQ(platform::test::GetFocus(form), IDC_FORMULA);
    platform::test::PressKey(form, "Alt+F");
    platform::test::TypeText(form, IDC_FORMULA, "NaCl");
    EXPECT_EQ(form.GetText(IDC_FORMULA), "NaCl");

    platform::test::PressKey(form, "Tab");
    platform::test::PressKey(form, "Alt+F");
    EXPECT_EQ(platform::test::GetFocus(form), IDC_FORMULA);
    platform::test::TypeText(form, IDC_FORMULA, "KCl");
    EXPECT_EQ(form.GetText(IDC_FORMULA), "KCl");
}

// A key held with Alt that is no access key of the window types nothing into the field.
TEST(Focus, AKeyHeldWithAltTypesNothing) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    platform::FormView& form = program.Form();
    program.TypeFormula("N");
    platform::test::PressKey(form, "Alt+A");
    platform::test::PressKey(form, "Alt+M");
    EXPECT_EQ(form.GetText(IDC_FORMULA), "N");
    platform::test::TypeText(form, IDC_FORMULA, "a");
    EXPECT_EQ(form.GetText(IDC_FORMULA), "Na");
}

}  // namespace
