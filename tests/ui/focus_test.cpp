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

}  // namespace
