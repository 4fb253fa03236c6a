// The form view's notifications and commands around the calculation: editing and picking
// formulas, switching the CalcMode and the Exact option, clearing, deleting the history, the
// enabling of every command by the view's flags, and the clipboard text of the results.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "running_program.h"
#include "ui/resource_ids.h"

namespace {

using namespace ui;
using ui_test::RunningProgram;
using ui_test::ScratchProfile;

// The commands whose rules read the view's flags, in the order of the menu.
constexpr int kRuledCommands[] = {
    ID_COMMANDS_CLEAR,          ID_COMMANDS_DELETEHISTORY, ID_COMMANDS_CALCULATE,
    ID_COMMANDS_DISPLAYISOTOPE, ID_COMMANDS_COPY,          ID_OPTIONS_EXACTMASS,
    ID_OPTIONS_MASSPERCENT,     ID_OPTIONS_ISOTOPE,        ID_OPTIONS_USERSYMBOLS};

// The enabled commands of kRuledCommands as the dropped-down menus show them.
std::vector<int> EnabledItems(platform::FrameWindow& frame) {
    // Both menus are dropped down before any state is read, so the states are those a user would
    // see with the menus open.
    platform::test::DropDownMenu(frame, 0);
    platform::test::DropDownMenu(frame, 1);
    std::vector<int> enabled;
    // The result keeps the order of kRuledCommands, and callers must build their expected lists in
    // that order too.
    for (int id : kRuledCommands) {
        if (platform::test::GetMenuItemState(frame, id).enabled)
            enabled.push_back(id);
        // The menu and the frame's command table have to agree on each command; a difference is
        // reported with its ID and does not stop the collection.
        EXPECT_EQ(platform::test::GetMenuItemState(frame, id).enabled,
                  frame.Commands().IsEnabled(id))
            << id;
    }
    return enabled;
}

TEST(ViewCommands, EachCommandIsEnabledByItsFlagAsTheFormChanges) {
    ScratchProfile profile;
    // With one entry in the history, deleting it is possible before anything has been typed.
    profile.Write("[History]\r\n0=NaCl\r\n");
    RunningProgram program(profile.path);
    platform::FrameWindow& frame = program.Frame();
    platform::FormView& form = program.Form();
    // The two mode commands stay enabled in every state this test goes through, so the helper
    // below adds them and the lists name just the commands that change.
    constexpr int kModes[] = {ID_OPTIONS_MASSPERCENT, ID_OPTIONS_ISOTOPE};
    // Takes the IDs by value because it appends to them, then sorts them into menu order to match
    // EnabledItems. An empty list gives the two mode commands alone.
    auto with = [&](std::vector<int> ids) {
        ids.insert(ids.end(), std::begin(kModes), std::end(kModes));
        std::vector<int> ordered;
        for (int id : kRuledCommands) {
            if (std::find(ids.begin(), ids.end(), id) != ids.end())
                ordered.push_back(id);
        }
        return ordered;
    };

    EXPECT_EQ(EnabledItems(frame), with({ID_COMMANDS_DELETEHISTORY, ID_OPTIONS_EXACTMASS}));
    program.TypeFormula("H2O");
    EXPECT_EQ(EnabledItems(frame), with({ID_COMMANDS_CLEAR, ID_COMMANDS_DELETEHISTORY,
                                         ID_COMMANDS_CALCULATE, ID_OPTIONS_EXACTMASS}));
    // Enter calculates in the mass percent mode. Results make copying and user-defined symbols
    // available, while the isotope display stays off because there is no isotope distribution.
    platform::test::PressKey(form, "Return");
    const std::vector<int> afterMassPercent =
        with({ID_COMMANDS_CLEAR, ID_COMMANDS_DELETEHISTORY, ID_COMMANDS_CALCULATE, ID_COMMANDS_COPY,
              ID_OPTIONS_EXACTMASS, ID_OPTIONS_USERSYMBOLS});
    EXPECT_EQ(EnabledItems(frame), afterMassPercent);

    ASSERT_TRUE(platform::test::ChooseMenuItem(frame, ID_OPTIONS_ISOTOPE));
    // Choosing the mode posts the new calculation instead of running it, so the results are there
    // only after the posted work is handled.
    program.HandlePosted();
    EXPECT_EQ(form.GetText(IDC_MASS), "18");
    // Compared with the mass percent mode, the isotope display comes in and the exact mass option
    // goes out.
    EXPECT_EQ(EnabledItems(frame),
              with({ID_COMMANDS_CLEAR, ID_COMMANDS_DELETEHISTORY, ID_COMMANDS_CALCULATE,
                    ID_COMMANDS_DISPLAYISOTOPE, ID_COMMANDS_COPY, ID_OPTIONS_USERSYMBOLS}));

    // Ctrl+Del empties the field, the mass, the list; the history stays.
    platform::test::PressKey(form, "Ctrl+Del");
    EXPECT_EQ(form.GetText(IDC_FORMULA), "");
    EXPECT_EQ(form.GetText(IDC_MASS), "");
    EXPECT_TRUE(program.ResultRows().empty());
    EXPECT_FALSE(form.IsEnabled(IDC_DISPLAY));
    EXPECT_EQ(program.View().m_szResultFormula, "");
    EXPECT_EQ(program.History(), (std::vector<std::string>{"H2O", "NaCl"}));
    // The exact mass option is still missing because clearing leaves the isotope mode selected.
    EXPECT_EQ(EnabledItems(frame), with({ID_COMMANDS_DELETEHISTORY}));

    // Alt+Del does the same and empties the drop-down list as well.
    program.Calculate("CO");
    platform::test::PressKey(form, "Alt+Del");
    EXPECT_EQ(form.GetText(IDC_FORMULA), "");
    EXPECT_EQ(form.GetText(IDC_MASS), "");
    EXPECT_TRUE(program.ResultRows().empty());
    EXPECT_TRUE(program.History().empty());
    EXPECT_EQ(EnabledItems(frame), with({}));

    // The history is looked up in the file after the exit. Key 0 held NaCl at the start and must
    // be overwritten with an empty value; key 49 exists with an empty value too.
    EXPECT_EQ(program.Exit(), 0);
    EXPECT_EQ(profile.Find("History", "0"), "");
    EXPECT_EQ(profile.Find("History", "49"), "");
}

TEST(ViewCommands, EditingTheFormulaEmptiesTheResultsAtOnce) {
    ScratchProfile profile;
    // Starts in the isotope mode, using the value the program itself stores for it, so that the
    // isotope flag and the display button are on before the edit.
    profile.Write("[Options]\r\nMassOrIsotope=1019\r\n");
    RunningProgram program(profile.path);
    platform::FormView& form = program.Form();
    CVdView& view = program.View();
    program.Calculate("H2O");
    ASSERT_TRUE(form.IsEnabled(IDC_DISPLAY));

    platform::test::TypeText(form, IDC_FORMULA, "2");
    EXPECT_EQ(form.GetText(IDC_MASS), "");
    EXPECT_TRUE(program.ResultRows().empty());
    EXPECT_FALSE(form.IsEnabled(IDC_DISPLAY));
    EXPECT_FALSE(view.m_bResultsPresent);
    EXPECT_FALSE(view.m_bIsotopePresent);
    EXPECT_TRUE(view.m_bCanCalculate);
    // An edit drops the results but keeps the formula they belonged to; it is emptied only when
    // the field becomes empty, as the next step shows.
    EXPECT_EQ(view.m_szResultFormula, "H2O");

    program.TypeFormula("");
    EXPECT_FALSE(view.m_bCanCalculate);
    EXPECT_FALSE(view.m_bCanClear);
    EXPECT_EQ(view.m_szFormula, "");
    EXPECT_EQ(view.m_szResultFormula, "");
}

TEST(ViewCommands, PickingAHistoryEntryCalculatesItAtOnce) {
    ScratchProfile profile;
    profile.Write("[History]\r\n0=NaCl\r\n1=H2O\r\n");
    RunningProgram program(profile.path);
    platform::FormView& form = program.Form();
    // The Down key moves through the history only while the formula field has the focus.
    form.SetFocus(IDC_FORMULA);
    platform::test::PressKey(form, "Down");
    program.HandlePosted();
    ASSERT_TRUE(program.messages.empty());
    EXPECT_EQ(form.GetText(IDC_FORMULA), "NaCl");
    EXPECT_EQ(form.GetText(IDC_MASS), "58.44");
    EXPECT_EQ(program.ResultRows().size(), 2u);

    // The list still has NaCl first, so the second Down goes on to H2O.
    platform::test::PressKey(form, "Down");
    program.HandlePosted();
    EXPECT_EQ(form.GetText(IDC_FORMULA), "H2O");
    EXPECT_EQ(form.GetText(IDC_MASS), "18.02");
    // The entry picked last moves to the front and is not added a second time.
    EXPECT_EQ(program.History(), (std::vector<std::string>{"H2O", "NaCl"}));
}

TEST(ViewCommands, SwitchingTheCalcModeRecalculatesAPresentFormula) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    platform::FormView& form = program.Form();
    platform::FrameWindow& frame = program.Frame();
    CVdView& view = program.View();
    // Typed but not calculated, so the mass that appears later can come from the change of mode
    // alone.
    program.TypeFormula("H2O");

    platform::test::ClickControl(form, IDC_ISOTOPE);
    EXPECT_EQ(form.GetText(IDC_MASS), "");  // posted: it runs once the click is handled
    program.HandlePosted();
    EXPECT_EQ(form.GetText(IDC_MASS), "18");
    // One row for each mass number, 18, 19 and 20, where the mass percent mode would have one row
    // for each element.
    EXPECT_EQ(program.ResultRows().size(), 3u);
    EXPECT_EQ(form.GetText(IDC_MASS_LABEL), "Mass No.");
    EXPECT_FALSE(form.IsEnabled(IDC_EXACT));
    EXPECT_TRUE(frame.IsMenuItemChecked(ID_OPTIONS_ISOTOPE));
    EXPECT_FALSE(frame.IsMenuItemChecked(ID_OPTIONS_MASSPERCENT));
    EXPECT_FALSE(view.m_bMassPercent);
    EXPECT_TRUE(view.m_bIsotopePresent);

    // The selected button again: a new calculation of the same formula.
    program.TypeFormula("CO");
    // The mode does not change with this click, so the calculation must depend on the click and
    // not on a new value.
    platform::test::ClickControl(form, IDC_ISOTOPE);
    program.HandlePosted();
    EXPECT_EQ(form.GetText(IDC_MASS), "28");
    EXPECT_EQ(program.History(), (std::vector<std::string>{"CO", "H2O"}));

    platform::test::ClickControl(form, IDC_MASSPERCENT);
    program.HandlePosted();
    EXPECT_EQ(form.GetText(IDC_MASS), "28.01");
    EXPECT_EQ(form.GetText(IDC_MASS_LABEL), "Mol Mass");
    EXPECT_TRUE(form.IsEnabled(IDC_EXACT));
    EXPECT_TRUE(frame.IsMenuItemChecked(ID_OPTIONS_MASSPERCENT));
    EXPECT_FALSE(frame.IsMenuItemChecked(ID_OPTIONS_ISOTOPE));
    EXPECT_TRUE(view.m_bMassPercent);
    EXPECT_FALSE(view.m_bIsotopePresent);
    // The button for the isotope display goes off with the distribution, although results are
    // present.
    EXPECT_FALSE(form.IsEnabled(IDC_DISPLAY));

    // With an empty field only the mode changes.
    program.TypeFormula("");
    platform::test::ClickControl(form, IDC_ISOTOPE);
    program.HandlePosted();
    EXPECT_EQ(form.GetCheckedRadioButton(IDC_MASSPERCENT, IDC_ISOTOPE), IDC_ISOTOPE);
    EXPECT_FALSE(view.m_bResultsPresent);
    // An empty formula leaves no entry in the history.
    EXPECT_EQ(program.History(), (std::vector<std::string>{"CO", "H2O"}));
    EXPECT_TRUE(program.messages.empty());
    EXPECT_EQ(program.Exit(), 0);
    // 1019 stands for the isotope mode, the one selected last, although nothing was calculated in
    // it.
    EXPECT_EQ(profile.Find("Options", "MassOrIsotope"), "1019");
}

// The arrow keys move between the two mode buttons, wrapping round, and pick the one reached,
// as a click on it does.
TEST(ViewCommands, TheArrowKeysMoveBetweenTheModeButtonsAndPickTheMode) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    platform::FormView& form = program.Form();
    form.SetFocus(IDC_MASSPERCENT);
    for (const auto& [key, reached] : {std::pair{"Down", IDC_ISOTOPE},
                                       {"Down", IDC_MASSPERCENT},
                                       {"Up", IDC_ISOTOPE},
                                       {"Left", IDC_MASSPERCENT}}) {
        SCOPED_TRACE(key);
        platform::test::PressKey(form, key);
        program.HandlePosted();
        EXPECT_EQ(platform::test::GetFocus(form), reached);
        EXPECT_EQ(form.GetCheckedRadioButton(IDC_MASSPERCENT, IDC_ISOTOPE), reached);
    }
    // With a formula in the field the new mode calculates it, which ends in the field.
    program.TypeFormula("H2O");
    form.SetFocus(IDC_MASSPERCENT);
    platform::test::PressKey(form, "Right");
    program.HandlePosted();
    EXPECT_EQ(form.GetText(IDC_MASS), "18");
    EXPECT_EQ(platform::test::GetFocus(form), IDC_FORMULA);
}

TEST(ViewCommands, ExactIsWrittenOnEveryChangeAndReformatsTheShownMass) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    platform::FormView& form = program.Form();
    platform::FrameWindow& frame = program.Frame();
    program.Calculate("H2O");
    ASSERT_EQ(form.GetText(IDC_MASS), "18.02");
    // A text the user did not type: a recalculation would show the mass of NaCl.
    form.SetText(IDC_FORMULA, "NaCl");

    platform::test::ClickControl(form, IDC_EXACT);
    program.HandlePosted();
    // Looked up while the program is still running, so the option cannot have waited for the exit
    // to be written.
    EXPECT_EQ(profile.Find("Options", "ExactMass"), "1");
    EXPECT_TRUE(form.GetCheck(IDC_EXACT));
    EXPECT_TRUE(frame.IsMenuItemChecked(ID_OPTIONS_EXACTMASS));
    // The same mass with six decimals: 18.015280 is what was shown rounded to 18.02.
    EXPECT_EQ(form.GetText(IDC_MASS), "18.015280");

    // The menu command must switch the check box and the mass just as the click on the box did, in
    // the other direction.
    ASSERT_TRUE(platform::test::ChooseMenuItem(frame, ID_OPTIONS_EXACTMASS));
    EXPECT_EQ(profile.Find("Options", "ExactMass"), "0");
    EXPECT_FALSE(form.GetCheck(IDC_EXACT));
    EXPECT_FALSE(frame.IsMenuItemChecked(ID_OPTIONS_EXACTMASS));
    EXPECT_EQ(form.GetText(IDC_MASS), "18.02");
    // NaCl stood in the field throughout but was never calculated, so it is not in the history.
    EXPECT_EQ(program.History(), std::vector<std::string>{"H2O"});

    // After an edit there is no mass to reformat.
    program.TypeFormula("H2O2");
    // The option is still written when no mass is shown; the empty mass field has to stay empty.
    ASSERT_TRUE(platform::test::ChooseMenuItem(frame, ID_OPTIONS_EXACTMASS));
    EXPECT_EQ(profile.Find("Options", "ExactMass"), "1");
    EXPECT_EQ(form.GetText(IDC_MASS), "");
}

// The percentages are shares of the molar mass: for H2O, hydrogen has 2.01588 of 18.01528, which
// is 11.19 %. Lines end in CR LF, the last one included.
TEST(CopyResults, TheClipboardTextOfEachMode) {
    struct Case {
        const char* profile;
        const char* formula;
        const char* text;
    } cases[] = {
        {"", "H2O",
         "Formula: H2O\r\nMol Mass: 18.02\r\nMass Percent:        \r\n"
         "H (2)  11.19%\r\nO (1)  88.81%\r\n"},
        {"[Options]\r\nMassOrIsotope=1019\r\n", "H2O",
         "Formula: H2O\r\nMass No.: 18\r\nIsotope Distribution:\r\n"
         "18 100 99.73%\r\n19 0 0.07%\r\n20 0 0.20%\r\n"},
        // The symbol stands replaced by its formula; the rows are in the list's order.
        {"[Options]\r\nExactMass=1\r\n[User-Defined]\r\n0=Benzyl\r\n0N=C6H5CH2\r\n", ".Benzyl.-Cl",
         "Formula: (C6H5CH2)Cl\r\nMol Mass: 126.585280\r\nMass Percent:        \r\n"
         "C (7)  66.42%\r\nCl (1)  28.01%\r\nH (7)   5.57%\r\n"},
        // Without symbols the formula stands as typed, blanks and square brackets included.
        {"", "Na [Cl]",
         "Formula: Na [Cl]\r\nMol Mass: 58.44\r\nMass Percent:        \r\n"
         "Cl (1)  60.66%\r\nNa (1)  39.34%\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        // A new profile and a new program for each case keep the options and symbols of one case
        // out of the next.
        ScratchProfile profile;
        profile.Write(c.profile);
        RunningProgram program(profile.path);
        // A known text is put on the clipboard first, so a copy without results would be noticed.
        ASSERT_TRUE(platform::SetClipboardText("before"));
        // Nothing to copy yet: the clipboard keeps what it held.
        platform::test::PressKey(program.Form(), "Ctrl+C");
        EXPECT_EQ(platform::test::GetClipboardText(), "before");

        program.Calculate(c.formula);
        // Stops at a refused formula and prints the program's first message, which tells more than
        // a difference in the clipboard text.
        ASSERT_TRUE(program.messages.empty()) << program.messages[0].text;
        platform::test::PressKey(program.Form(), "Ctrl+C");
        EXPECT_EQ(platform::test::GetClipboardText(), c.text);
    }
}

}  // namespace
