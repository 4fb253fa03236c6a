// The Calculate command as the user meets it: Enter in the formula field fills the mass field and
// the result list; failures are reported and leave the form as the failure says; the window is
// locked while an isotope distribution is computed, and STOP is the only thing that reacts then.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "dialog_script.h"
#include "platform/dialog.h"
#include "platform/testing/native_window.h"
#include "running_program.h"
#include "ui/resource_ids.h"

namespace {

using namespace ui;
using ui_test::RunningProgram;
using ui_test::ScratchProfile;

constexpr double kH = 1.00794;
constexpr double kO = 15.9994;

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string MassPercentRow(const char* symbol, int count, double percent) {
    char text[64];
    std::snprintf(text, sizeof text, "%s|(%d)|%6.2f%%", symbol, count, percent);
    return text;
}

// The three peaks of water above 0.005 percent, from the abundances of 1H, 2H, 16O, 17O, 18O.
std::vector<std::string> WaterIsotopeRows() {
    const double h1 = 0.99985, h2 = 0.00015, o16 = 0.99762, o17 = 0.00038, o18 = 0.002;
    const double p18 = h1 * h1 * o16;
    const double p19 = 2 * h1 * h2 * o16 + h1 * h1 * o17;
    const double p20 = h1 * h1 * o18 + h2 * h2 * o16 + 2 * h1 * h2 * o17;
    return {"18|100|" + Format("%0.2f%%", 100 * p18), "19|0|" + Format("%0.2f%%", 100 * p19),
            "20|0|" + Format("%0.2f%%", 100 * p20)};
}

TEST(Calculate, WaterInEachModeFillsTheMassFieldAndTheList) {
    const double mass = 2 * kH + kO;
    const std::vector<std::string> percentRows = {MassPercentRow("H", 2, 100 * 2 * kH / mass),
                                                  MassPercentRow("O", 1, 100 * kO / mass)};
    struct Case {
        const char* profile;
        std::string massText;
        std::vector<std::string> rows;
        bool isotopes;
    } cases[] = {
        {"", Format("%.2f", mass), percentRows, false},
        {"[Options]\r\nExactMass=1\r\n", Format("%.6f", mass), percentRows, false},
        {"[Options]\r\nMassOrIsotope=1019\r\n", "18", WaterIsotopeRows(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        ScratchProfile profile;
        profile.Write(c.profile);
        RunningProgram program(profile.path);
        platform::FormView& form = program.Form();
        CVdView& view = program.View();
        program.Calculate("H2O");

        EXPECT_TRUE(program.messages.empty());
        EXPECT_EQ(form.GetText(IDC_MASS), c.massText);
        EXPECT_EQ(program.ResultRows(), c.rows);
        EXPECT_DOUBLE_EQ(view.m_dMass, mass);
        EXPECT_EQ(view.m_szFormula, "H2O");
        EXPECT_EQ(view.m_szResultFormula, "H2O");
        EXPECT_EQ(program.History(), std::vector<std::string>{"H2O"});
        EXPECT_TRUE(view.m_bHistoryPresent);
        EXPECT_TRUE(view.m_bCanClear);
        EXPECT_TRUE(view.m_bResultsPresent);
        EXPECT_EQ(view.m_bIsotopePresent, c.isotopes);
        EXPECT_FALSE(view.m_bCalculating);
        // The Display button opens the diagram only after an isotope distribution.
        EXPECT_EQ(form.IsEnabled(IDC_DISPLAY), c.isotopes);
        EXPECT_EQ(form.GetText(IDC_DISPLAY), "&Display");
        // Level 2 of the three nuclei was the last one computed; mass percents report nothing.
        EXPECT_EQ(form.GetText(IDC_PROGRESS), c.isotopes ? "2 / 3" : "");
        EXPECT_EQ(form.GetText(IDC_FORMULA), "H2O");
        EXPECT_EQ(platform::test::GetFocus(form), IDC_FORMULA);
        EXPECT_EQ(form.IsEnabled(IDC_EXACT), !c.isotopes);
    }
}

// The form as the user sees it while a message of the calculation is up.
struct LockedState {
    bool menuLocked = false;
    bool closeEnabled = true;
    bool closeButton = true;  // as the window manager is told
    bool helpAtRightEnd = false;
    std::vector<int> enabledControls;
    std::string displayText;
};

LockedState LookAtTheForm(RunningProgram& program) {
    LockedState state;
    bool allTitlesGreyed = !platform::test::MenuTitles(program.Frame()).empty();
    for (const platform::test::MenuTitle& t : platform::test::MenuTitles(program.Frame()))
        allTitlesGreyed = allTitlesGreyed && !t.enabled;
    state.menuLocked = platform::test::IsMenuReplaced(program.Frame()) && allTitlesGreyed;
    state.closeEnabled = platform::test::IsCloseEnabled(program.Frame());
    state.closeButton = platform::test::NativeWindowOf(program.Frame()).closeButton;
    // The bar keeps its look: Help stands at the right end, as in the normal bar.
    const std::vector<platform::test::MenuTitle> bar = platform::test::MenuTitles(program.Frame());
    state.helpAtRightEnd =
        !bar.empty() && bar.back().text == "&Help" &&
        bar.back().rect.right >=
            platform::test::GetClientSize(program.Frame()).cx - bar.back().rect.Width() / 2;
    for (int id : {IDC_FORMULA, IDC_MASS, IDC_EXACT, IDC_MASSPERCENT, IDC_ISOTOPE, IDC_RESULTLIST,
                   IDC_FORMULA_LABEL, IDC_MASS_LABEL, IDC_DISPLAY}) {
        if (program.Form().IsEnabled(id))
            state.enabledControls.push_back(id);
    }
    state.displayText = program.Form().GetText(IDC_DISPLAY);
    return state;
}

TEST(Calculate, FailuresAreReportedWhileLockedAndLeaveTheStateTheyState) {
    struct Case {
        const char* formula;
        bool isotopes;
        const char* message;
        const char* massText;  // afterwards
        bool historyUpdated;
    } cases[] = {
        {"H2O.", false, "Error detected in formula string !", "", false},
        {"Ab", true, "Error detected in formula string !", "", false},
        {".Xyz.", false, "Unknown User-Defined Symbol :Xyz: !", "", false},
        // 15001 carbon nuclei: the mass number is shown, no row is computed.
        {"C15001", true, "The number of nuclei exceeded the limits of 15000!", "180012", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        ScratchProfile profile;
        profile.Write(std::string("[History]\r\n0=NaCl\r\n[Options]\r\nMassOrIsotope=") +
                      (c.isotopes ? "1019" : "1018") + "\r\n");
        RunningProgram program(profile.path);
        platform::FormView& form = program.Form();
        CVdView& view = program.View();
        LockedState during;
        program.onMessage = [&] { during = LookAtTheForm(program); };
        program.Calculate(c.formula);

        ASSERT_EQ(program.messages.size(), 1u);
        EXPECT_EQ(program.messages[0].caption, "VALDRON");
        EXPECT_EQ(program.messages[0].text, c.message);
        EXPECT_TRUE(during.menuLocked);
        EXPECT_FALSE(during.closeEnabled);
        EXPECT_FALSE(during.closeButton);
        EXPECT_TRUE(during.helpAtRightEnd);
        // STOP is disabled before the failure is reported, and the rest is still locked.
        EXPECT_TRUE(during.enabledControls.empty());
        EXPECT_EQ(during.displayText, "&STOP!");

        EXPECT_EQ(form.GetText(IDC_MASS), c.massText);
        EXPECT_TRUE(program.ResultRows().empty());
        EXPECT_EQ(program.History(), c.historyUpdated
                                         ? (std::vector<std::string>{c.formula, "NaCl"})
                                         : std::vector<std::string>{"NaCl"});
        EXPECT_EQ(view.m_bResultsPresent, c.historyUpdated);
        EXPECT_FALSE(view.m_bIsotopePresent);
        // Unlocked again: every control but STOP, and Exact only in mass percent mode.
        EXPECT_FALSE(platform::test::IsMenuReplaced(program.Frame()));
        EXPECT_TRUE(platform::test::IsCloseEnabled(program.Frame()));
        EXPECT_TRUE(platform::test::NativeWindowOf(program.Frame()).closeButton);
        EXPECT_FALSE(form.IsEnabled(IDC_DISPLAY));
        EXPECT_EQ(form.GetText(IDC_DISPLAY), "&Display");
        for (int id : {IDC_FORMULA, IDC_MASS, IDC_MASSPERCENT, IDC_ISOTOPE, IDC_RESULTLIST,
                       IDC_FORMULA_LABEL, IDC_MASS_LABEL})
            EXPECT_TRUE(form.IsEnabled(id)) << id;
        EXPECT_EQ(form.IsEnabled(IDC_EXACT), !c.isotopes);
        EXPECT_EQ(platform::test::GetFocus(form), IDC_FORMULA);
    }
}

// The rows of a distribution whose peaks hold only part of it stand, and are said to be
// incomplete once the form is unlocked again.
TEST(Calculate, AnIncompleteDistributionIsListedAndSaidToBeIncomplete) {
    ScratchProfile profile;
    profile.Write("[Options]\r\nMassOrIsotope=1019\r\n");
    RunningProgram program(profile.path);
    LockedState during;
    program.onMessage = [&] { during = LookAtTheForm(program); };
    program.Calculate("W50Mo50");

    ASSERT_EQ(program.messages.size(), 1u);
    EXPECT_EQ(program.messages[0].text,
              "The peaks found hold only 48.43% of the isotope distribution!");
    EXPECT_FALSE(during.menuLocked);
    EXPECT_TRUE(during.closeEnabled);
    EXPECT_EQ(during.displayText, "&Display");
    EXPECT_FALSE(program.ResultRows().empty());
    EXPECT_TRUE(program.View().m_bIsotopePresent);
    EXPECT_TRUE(program.Form().IsEnabled(IDC_DISPLAY));
    EXPECT_EQ(program.Form().GetText(IDC_MASS), "14100");
}

// What documents put into formulas becomes what the formula means as it enters the field, so
// that the field shows what is calculated; other characters stay, for the reading to refuse.
TEST(Calculate, PastedSubscriptsDotsAndNoBreakSpacesReadAsTheFormulaMeansThem) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    platform::FormView& form = program.Form();
    platform::test::PasteText(form, IDC_FORMULA, "CuSO\u2084\u00a0\u00b7\u202f5H\u2082O");
    EXPECT_EQ(form.GetText(IDC_FORMULA), "CuSO4 * 5H2O");
    platform::test::PressKey(form, "Return");
    EXPECT_EQ(form.GetText(IDC_MASS), "249.69");
    EXPECT_TRUE(program.messages.empty());

    // A copied cell or line brings its line break, and a table its tabs.
    program.TypeFormula("");
    platform::test::PasteText(form, IDC_FORMULA, "Na\tCl\r\n");
    EXPECT_EQ(form.GetText(IDC_FORMULA), "Na Cl  ");
    platform::test::PressKey(form, "Return");
    EXPECT_EQ(form.GetText(IDC_MASS), "58.44");

    program.TypeFormula("");
    platform::test::PasteText(form, IDC_FORMULA, "H\u2082O\u20ac");
    platform::test::PressKey(form, "Return");
    ASSERT_EQ(program.messages.size(), 1u);
    EXPECT_EQ(program.messages[0].text, "Error detected in formula string !");
}

// Ten tin atoms take tens of thousands of steps, so the engine lets messages through many times.
constexpr const char* kLongIsotopeFormula = "Sn10";

TEST(Calculate, StopDuringAnIsotopeRunCancelsItAtTheEndOfTheLevel) {
    ScratchProfile profile;
    profile.Write("[Options]\r\nMassOrIsotope=1019\r\n");
    RunningProgram program(profile.path);
    platform::FormView& form = program.Form();
    CVdView& view = program.View();
    program.Calculate(kLongIsotopeFormula);
    ASSERT_TRUE(program.messages.empty());
    const std::string massNumber = form.GetText(IDC_MASS);
    const std::string lastLevel = form.GetText(IDC_PROGRESS);
    ASSERT_FALSE(program.ResultRows().empty());

    // STOP is pressed once the progress line shows a level, in the middle of the next one.
    LockedState during;
    int levelWhenStopped = 0;
    std::function<void()> stopOnceALevelIsShown = [&] {
        if (std::sscanf(form.GetText(IDC_PROGRESS).c_str(), "%d / 10", &levelWhenStopped) != 1) {
            program.WhenMessagesArePumped(stopOnceALevelIsShown);
            return;
        }
        during = LookAtTheForm(program);
        platform::test::ClickControl(form, IDC_DISPLAY);
    };
    program.WhenMessagesArePumped(stopOnceALevelIsShown);
    program.Calculate(kLongIsotopeFormula);

    EXPECT_TRUE(during.menuLocked);
    EXPECT_FALSE(during.closeEnabled);
    EXPECT_FALSE(during.closeButton);
    EXPECT_EQ(during.enabledControls, std::vector<int>{IDC_DISPLAY});
    EXPECT_EQ(during.displayText, "&STOP!");
    ASSERT_EQ(program.messages.size(), 1u);
    EXPECT_EQ(program.messages[0].text, "The calculation was cancelled by the user!");
    // The level that was running when STOP came was finished and reported, and no further one.
    ASSERT_GT(levelWhenStopped, 0);
    EXPECT_EQ(form.GetText(IDC_PROGRESS), std::to_string(levelWhenStopped + 1) + " / 10");
    EXPECT_NE(form.GetText(IDC_PROGRESS), lastLevel);
    EXPECT_EQ(form.GetText(IDC_MASS), massNumber);
    EXPECT_TRUE(program.ResultRows().empty());
    EXPECT_FALSE(view.m_bIsotopePresent);
    EXPECT_FALSE(view.m_bStopRequested);
    EXPECT_TRUE(view.m_bResultsPresent);
    EXPECT_FALSE(form.IsEnabled(IDC_DISPLAY));
    EXPECT_EQ(form.GetText(IDC_DISPLAY), "&Display");
    EXPECT_EQ(program.History(), std::vector<std::string>{kLongIsotopeFormula});
    EXPECT_FALSE(program.Frame().Commands().IsEnabled(ID_COMMANDS_DISPLAYISOTOPE));
}

TEST(Calculate, NothingButStopReactsWhileItRuns) {
    ScratchProfile profile;
    profile.Write("[Options]\r\nMassOrIsotope=1019\r\n[History]\r\n0=NaCl\r\n");
    RunningProgram program(profile.path);
    platform::FormView& form = program.Form();
    platform::FrameWindow& frame = program.Frame();
    bool menuItemChosen = true;
    program.WhenMessagesArePumped([&] {
        platform::test::PressKey(form, "Return");
        platform::test::PressKey(form, "Ctrl+Del");
        platform::test::PressKey(form, "Alt+Del");
        platform::test::PressKey(form, "Ctrl+C");
        platform::test::ClickControl(form, IDC_MASSPERCENT);
        platform::test::ClickControl(form, IDC_EXACT);
        menuItemChosen = platform::test::ChooseMenuItem(frame, ID_COMMANDS_CLEAR);
        frame.Close();
        platform::test::ClickControl(form, IDC_DISPLAY);
    });
    // Posted before the calculation starts, delivered by its message pump while it runs.
    frame.PostCommand(ID_COMMANDS_CALCULATE);
    frame.PostCommand(ID_OPTIONS_MASSPERCENT);
    frame.PostCommand(ID_COMMANDS_DELETEHISTORY);
    program.Calculate(kLongIsotopeFormula);
    program.HandlePosted();

    EXPECT_FALSE(menuItemChosen);
    EXPECT_FALSE(frame.IsDestroyed());
    ASSERT_EQ(program.messages.size(), 1u);
    EXPECT_EQ(program.messages[0].text, "The calculation was cancelled by the user!");
    EXPECT_EQ(form.GetText(IDC_FORMULA), kLongIsotopeFormula);
    EXPECT_EQ(program.History(), (std::vector<std::string>{kLongIsotopeFormula, "NaCl"}));
    EXPECT_EQ(form.GetCheckedRadioButton(IDC_MASSPERCENT, IDC_ISOTOPE), IDC_ISOTOPE);
    EXPECT_FALSE(program.View().m_bMassPercent);
    EXPECT_FALSE(form.GetCheck(IDC_EXACT));
    EXPECT_FALSE(profile.Find("Options", "ExactMass").has_value());
}

// Once the calculation is over, the button that was STOP opens the diagram of its peaks.
TEST(Calculate, TheDisplayButtonOpensTheDiagramOfTheRunJustDone) {
    ScratchProfile profile;
    profile.Write("[Options]\r\nMassOrIsotope=1019\r\n");
    RunningProgram program(profile.path);
    program.Calculate("H2O");
    ASSERT_TRUE(program.Form().IsEnabled(IDC_DISPLAY));
    std::vector<std::string> peaks;
    {
        ui_test::DialogScript script(program.Platform());
        script.Then("ISOTOPE DISTRIBUTION DIAGRAM", [&](platform::Dialog& dialog) {
            const platform::ListBox list = dialog.GetListBox(IDC_PEAKLIST);
            for (int i = 0; i < list.GetCount(); ++i)
                peaks.push_back(list.GetText(i));
            dialog.EndDialog(platform::kIdCancel);
        });
        platform::test::ClickControl(program.Form(), IDC_DISPLAY);
        program.HandlePosted();
    }
    // The peaks of intensity 0 are not drawn, so only the one of mass 18 is listed.
    EXPECT_EQ(peaks, std::vector<std::string>{"18|100|"});
}

TEST(Calculate, APlainEnterInAnEmptyFieldDoesNothing) {
    ScratchProfile profile;
    profile.Write("[History]\r\n0=NaCl\r\n");
    RunningProgram program(profile.path);
    program.Calculate("");
    EXPECT_TRUE(program.messages.empty());
    EXPECT_FALSE(program.View().m_bResultsPresent);
    EXPECT_EQ(program.History(), std::vector<std::string>{"NaCl"});
}

// A calculation reads 255 characters of the field; the field takes no more, so that the
// results never belong to a formula other than the one it shows.
TEST(Calculate, TheFieldTakesNoMoreThanACalculationReads) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    const std::string carbons(255, 'C');
    program.Calculate(carbons + "H4");
    EXPECT_EQ(program.Form().GetText(IDC_FORMULA), carbons);
    EXPECT_EQ(program.View().m_szFormula, carbons);
    EXPECT_EQ(program.Form().GetText(IDC_MASS), Format("%.2f", 255 * 12.011));
}

// The field loses the focus when the calculation locks it; with text equal to a history entry
// the toolkit's combo box then picks that entry, which must not count as the user's pick.
TEST(Calculate, EnterOnTheTextOfAHistoryEntryCalculatesOnce) {
    ScratchProfile profile;
    profile.Write("[History]\r\n0=Ab\r\n1=NaCl\r\n");
    RunningProgram program(profile.path);
    program.Calculate("Ab");
    program.HandlePosted();
    EXPECT_EQ(program.messages.size(), 1u);
    EXPECT_EQ(program.History(), (std::vector<std::string>{"Ab", "NaCl"}));
}

// Typed text equal to a history entry is no pick of that entry when the field loses the focus.
TEST(Calculate, LeavingTheFieldOnTheTextOfAHistoryEntryCalculatesNothing) {
    ScratchProfile profile;
    profile.Write("[History]\r\n0=Ab\r\n");
    RunningProgram program(profile.path);
    program.TypeFormula("Ab");
    ASSERT_EQ(platform::test::GetFocus(program.Form()), IDC_FORMULA);
    program.Form().SetFocus(IDC_ISOTOPE);
    ASSERT_EQ(platform::test::GetFocus(program.Form()), IDC_ISOTOPE);
    program.HandlePosted();
    EXPECT_TRUE(program.messages.empty());
    EXPECT_TRUE(program.View().m_bCanCalculate);
}

// The wheel belongs to the control with the focus: turned over the formula field while the
// focus is elsewhere it picks no history entry, and so calculates nothing.
TEST(Calculate, TheWheelOverTheFieldWithoutFocusPicksNoHistoryEntry) {
    ScratchProfile profile;
    profile.Write("[History]\r\n0=H2O\r\n1=NaCl\r\n");
    RunningProgram program(profile.path);
    program.Form().SetFocus(IDC_ISOTOPE);
    platform::test::TurnMouseWheel(program.Form(), IDC_FORMULA, -1);
    program.HandlePosted();
    EXPECT_EQ(program.Form().GetText(IDC_FORMULA), "");
    EXPECT_EQ(program.Form().GetText(IDC_MASS), "");

    program.Form().SetFocus(IDC_FORMULA);
    platform::test::TurnMouseWheel(program.Form(), IDC_FORMULA, -1);
    program.HandlePosted();
    EXPECT_NE(program.Form().GetText(IDC_FORMULA), "");
    EXPECT_NE(program.Form().GetText(IDC_MASS), "");
}

TEST(HistoryRule, TheNewestFormulaIsOnTopAndOccursOnce) {
    std::string fifty;
    std::vector<std::string> fiftyEntries;
    for (int i = 0; i < 50; ++i) {
        fifty += std::to_string(i) + "=C" + std::to_string(i + 1) + "\r\n";
        fiftyEntries.push_back("C" + std::to_string(i + 1));
    }
    std::vector<std::string> fiftyAfterNew = fiftyEntries;
    fiftyAfterNew.pop_back();
    fiftyAfterNew.insert(fiftyAfterNew.begin(), "H2O");
    std::vector<std::string> fiftyAfterOld = fiftyEntries;
    fiftyAfterOld.erase(fiftyAfterOld.begin() + 49);
    fiftyAfterOld.insert(fiftyAfterOld.begin(), "c50");
    struct Case {
        std::string history;
        const char* formula;
        std::vector<std::string> after;
    } cases[] = {
        // Letter case is ignored in the search: co replaces CO.
        {"0=NaCl\r\n1=CO\r\n2=H2O\r\n", "co", {"co", "NaCl", "H2O"}},
        {"0=NaCl\r\n1=H2O\r\n", "H2O", {"H2O", "NaCl"}},
        {"0=NaCl\r\n", "H2O", {"H2O", "NaCl"}},
        // A new formula pushes the oldest of fifty out; a known one only moves up.
        {fifty, "H2O", fiftyAfterNew},
        {fifty, "c50", fiftyAfterOld},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        ScratchProfile profile;
        profile.Write("[History]\r\n" + c.history);
        RunningProgram program(profile.path);
        program.Calculate(c.formula);
        // Leaving the field must not count as picking the entry it now matches.
        program.HandlePosted();
        EXPECT_TRUE(program.messages.empty());
        EXPECT_EQ(program.History(), c.after);
        EXPECT_EQ(program.Form().GetText(IDC_FORMULA), c.formula);
        EXPECT_TRUE(program.View().m_bResultsPresent);
        EXPECT_FALSE(program.ResultRows().empty());
    }
}

}  // namespace
