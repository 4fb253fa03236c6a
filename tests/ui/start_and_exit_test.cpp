// Start-up and exit of the window program: the state it starts in, what it reads from the
// profile file and what it writes back when its window goes.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "files/removed_on_signal.h"
#include "platform/list_box.h"
#include "platform/testing/gui_session.h"
#include "running_program.h"
#include "ui/form_template.h"
#include "ui/resource_ids.h"

namespace {

using namespace ui;
using ui_test::RunningProgram;
using ui_test::ScratchProfile;

TEST(StartAndExit, WithoutAProfileStartsInItsStatedState) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    platform::FrameWindow& frame = program.Frame();
    platform::FormView& form = program.Form();
    CVdView& view = program.View();

    EXPECT_EQ(platform::test::Title(frame), "VALDRON");
    EXPECT_FALSE(platform::test::HasMaximizeBox(frame));
    EXPECT_TRUE(platform::test::HasIcon(frame));
    EXPECT_TRUE(platform::test::IsVisible(frame));
    EXPECT_FALSE(platform::test::IsTopmost(frame));
    const platform::Rect window = frame.GetWindowRect();
    EXPECT_EQ(window.left, 20);
    EXPECT_EQ(window.top, 10);
    // The client area is exactly the form.
    EXPECT_EQ(platform::test::GetClientSize(frame).cx, form.ClientSize().cx);
    EXPECT_EQ(platform::test::GetClientSize(frame).cy, form.ClientSize().cy);

    // Mass percent mode with two decimals and an empty history.
    EXPECT_EQ(form.GetCheckedRadioButton(IDC_MASSPERCENT, IDC_ISOTOPE), IDC_MASSPERCENT);
    EXPECT_TRUE(form.IsEnabled(IDC_EXACT));
    EXPECT_FALSE(form.GetCheck(IDC_EXACT));
    EXPECT_EQ(form.GetText(IDC_MASS_LABEL), "Mol Mass:");
    EXPECT_EQ(form.GetText(IDC_FORMULA), "");
    EXPECT_TRUE(form.GetComboList(IDC_FORMULA).empty());
    EXPECT_EQ(form.GetText(IDC_MASS), "");
    EXPECT_FALSE(form.IsEnabled(IDC_DISPLAY));
    EXPECT_FALSE(form.IsEnabled(IDC_PROGRESS));
    EXPECT_EQ(platform::test::GetFocus(form), IDC_FORMULA);
    struct Mark {
        int id;
        bool checked;
    } marks[] = {{ID_OPTIONS_STAYONTOP, false},
                 {ID_OPTIONS_SAVEPOSITION, false},
                 {ID_OPTIONS_EXACTMASS, false},
                 {ID_OPTIONS_MASSPERCENT, true},
                 {ID_OPTIONS_ISOTOPE, false}};
    for (const Mark& m : marks)
        EXPECT_EQ(platform::test::GetMenuItemState(frame, m.id).checked, m.checked) << m.id;

    EXPECT_TRUE(view.m_bMassPercent);
    for (int flag :
         {view.m_bCanCalculate, view.m_bCanClear, view.m_bHistoryPresent, view.m_bResultsPresent,
          view.m_bIsotopePresent, view.m_bCalculating, view.m_bStopRequested})
        EXPECT_EQ(flag, 0);
    EXPECT_NE(view.FormulaWorkTables(), nullptr);
    EXPECT_NE(view.IsotopeWorkTables(), nullptr);
    // The result list's three columns, 20 average widths in all, set its scrollable width.
    const platform::TextMetrics& tm = view.m_resultList.Metrics();
    EXPECT_EQ(platform::test::GetHorizontalExtent(view.m_resultList.GetList()),
              20 * tm.aveCharWidth + 2 + tm.maxCharWidth);

    // Settings are read at start and written only at the end.
    EXPECT_TRUE(profile.Text().empty());
    EXPECT_TRUE(program.messages.empty());

    EXPECT_TRUE(platform::test::ChooseMenuItem(frame, ID_APP_EXIT));
    EXPECT_TRUE(frame.IsDestroyed());
    EXPECT_EQ(view.FormulaWorkTables(), nullptr);
    EXPECT_EQ(view.IsotopeWorkTables(), nullptr);
    EXPECT_EQ(program.App().ExitInstance(), 0);

    EXPECT_EQ(profile.Find("Options", "StayOnTop"), "0");
    EXPECT_EQ(profile.Find("Options", "SavePosition"), "0");
    EXPECT_EQ(profile.Find("Options", "MassOrIsotope"), "1018");
    EXPECT_EQ(profile.Find("Options", "ExactMass"), std::nullopt);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(profile.Find("History", std::to_string(i)), "") << i;
    EXPECT_EQ(profile.Find("History", "50"), std::nullopt);
    const std::string text = profile.Text();
    for (const char* absent : {"[Window Size]", "Rect", "[Recent File List]", "[Settings]"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    // The frame writes before the view, each in its own order, into a file that did not exist.
    std::string written =
        "[Options]\nSavePosition=0\nStayOnTop=0\nMassOrIsotope=1018\n\n[History]\n";
    for (int i = 0; i < 50; ++i)
        written += std::to_string(i) + "=\n";
    EXPECT_EQ(text, written);
}

// The history and options of a run are written at its end; a profile that cannot take them
// is said then, and keeps what it held.
TEST(StartAndExit, AnExitWhoseWritesFailSaysSo) {
    ScratchProfile profile;
    std::filesystem::create_directory(profile.path);  // a folder where the file would be
    RunningProgram program(profile.path);
    program.Calculate("H2O");
    program.messages.clear();
    EXPECT_EQ(program.Exit(), 0);
    ASSERT_EQ(program.messages.size(), 1u);
    EXPECT_EQ(program.messages[0].text,
              "The file could not be written: " + profile.path + " (it is not a regular file)");
    EXPECT_TRUE(std::filesystem::is_directory(profile.path));
}

TEST(StartAndExit, StayOnTopInTheProfileKeepsTheFrameAboveOthersFromTheStart) {
    ScratchProfile profile;
    profile.Write("[Options]\r\nStayOnTop=1\r\n");
    RunningProgram program(profile.path);
    EXPECT_TRUE(platform::test::IsTopmost(program.Frame()));
}

// Each case writes a file, starts the program on it, compares the controls, the view's flags and
// the menu marks, and then looks at what the exit wrote. History entries are renumbered from 0 on
// the way: keys 0 and 2 come back as 0 and 1, and a lone key 49 comes back as 0.
TEST(StartAndExit, HistoryAndModesAreReadAtStartAndWrittenAtExit) {
    // At 300 characters the entry is 45 longer than the 255 that are kept.
    const std::string longFormula(300, 'C');
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> shown;  // the formula field's list, top first
        int radio;                       // the selected mode button, 0 for none
        bool exact;
        const char* massLabel;
        std::vector<std::string> written;  // History keys "0", "1", ... (the rest empty)
        const char* writtenMode;
    } cases[] = {
        {"gaps in the keys close up",
         "[History]\n0=H2O\n1=\n2=NaCl\n",
         {"H2O", "NaCl"},
         IDC_MASSPERCENT,
         false,
         "Mol Mass:",
         {"H2O", "NaCl"},
         "1018"},
        {"isotope mode with Exact on",
         "[Options]\nMassOrIsotope=1019\nExactMass=1\n[History]\n49=CO\n",
         {"CO"},
         IDC_ISOTOPE,
         true,
         "Mass No.",
         {"CO"},
         "1019"},
        {"another mode value selects neither button and is written as 0",
         "[Options]\nMassOrIsotope=7\n",
         {},
         0,
         false,
         "Mass No.",
         {},
         "0"},
        {"an entry longer than the field reads is cut",
         "[History]\n0=" + longFormula + "\n",
         {longFormula.substr(0, 255)},
         IDC_MASSPERCENT,
         false,
         "Mol Mass:",
         {longFormula.substr(0, 255)},
         "1018"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchProfile profile;
        profile.Write(c.file);
        {
            // The block ends the program: its destructor closes the window and runs the exit step,
            // which writes the profile. The lookups below would see the old file if they stood
            // inside the block.
            RunningProgram program(profile.path);
            platform::FormView& form = program.Form();
            platform::FrameWindow& frame = program.Frame();
            EXPECT_EQ(form.GetComboList(IDC_FORMULA), c.shown);
            EXPECT_EQ(form.GetText(IDC_FORMULA), "");
            EXPECT_EQ(program.View().m_bHistoryPresent, !c.shown.empty());
            EXPECT_EQ(form.GetCheckedRadioButton(IDC_MASSPERCENT, IDC_ISOTOPE), c.radio);
            const bool massPercent = c.radio == IDC_MASSPERCENT;
            EXPECT_EQ(program.View().m_bMassPercent, massPercent);
            EXPECT_EQ(platform::test::GetMenuItemState(frame, ID_OPTIONS_MASSPERCENT).checked,
                      massPercent);
            // The Isotope item is marked whenever mass percent is off. With mode value 7 the form
            // therefore shows no selected button, yet the menu still marks Isotope.
            EXPECT_EQ(platform::test::GetMenuItemState(frame, ID_OPTIONS_ISOTOPE).checked,
                      !massPercent);
            EXPECT_EQ(form.IsEnabled(IDC_EXACT), massPercent);
            // The Exact check box keeps its state while disabled: in the isotope case it is greyed
            // but still checked.
            EXPECT_EQ(form.GetCheck(IDC_EXACT), c.exact);
            EXPECT_EQ(platform::test::GetMenuItemState(frame, ID_OPTIONS_EXACTMASS).checked,
                      c.exact);
            EXPECT_EQ(form.GetText(IDC_MASS_LABEL), c.massLabel);
        }
        EXPECT_EQ(profile.Find("Options", "MassOrIsotope"), c.writtenMode);
        for (int i = 0; i < 50; ++i) {
            // Past the end of the expected list the key must exist with an empty value; a missing
            // key would fail, since nullopt does not equal an empty string.
            const std::string want = i < static_cast<int>(c.written.size()) ? c.written[i] : "";
            EXPECT_EQ(profile.Find("History", std::to_string(i)), want) << i;
        }
    }
}

// A session that ends, or a user's kill, asks with SIGTERM or SIGHUP: the window closes as the
// user would close it, an open dialog cancelled first, and what the exit writes is kept.
TEST(StartAndExit, TheSessionsRequestToEndClosesTheWindowAndKeepsTheHistory) {
    constexpr int kRaise = 0x7FFF;
    const struct {
        int signal;
        int command;  // what runs when the signal comes: the signal itself, or a dialog
    } cases[] = {{SIGTERM, kRaise}, {SIGHUP, kRaise}, {SIGINT, kRaise}, {SIGTERM, ID_APP_ABOUT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command == kRaise ? "no dialog" : "the About box open");
        ScratchProfile profile;
        RunningProgram program(profile.path);
        program.Calculate("NaCl");
        const int signal = c.signal;
        program.Frame().Commands().Add(kRaise, [signal] { std::raise(signal); });
        program.Platform().SetDialogShownHook([signal](platform::Dialog&) { std::raise(signal); });
        program.Frame().PostCommand(c.command);
        EXPECT_EQ(program.Platform().Run(), 0);
        EXPECT_TRUE(program.Frame().IsDestroyed());
        EXPECT_EQ(program.App().ExitInstance(), 0);
        EXPECT_EQ(profile.Find("History", "0"), "NaCl");
    }
}

// A program that has not taken the first request by the second, as one that hangs would not,
// ends at the second, by the signal; the temporary file of a write in progress goes with it.
TEST(StartAndExitDeathTest, ASecondRequestBeforeTheFirstIsTakenEndsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The same in the process that dies, which runs this test again from its start.
    const std::filesystem::path temporary =
        std::filesystem::path(testing::TempDir()) / "valdron-second-request.INI.tmp";
    std::filesystem::remove(temporary);
    EXPECT_EXIT(
        {
            ScratchProfile profile;
            RunningProgram program(profile.path);
            constexpr int kRaiseTwice = 0x7FFE;
            program.Frame().Commands().Add(kRaiseTwice, [&temporary] {
                testing_support::WriteBytes(temporary.string(), "being written");
                const files::RemovedOnSignal writing(temporary.string());
                std::raise(SIGINT);
                std::raise(SIGINT);
            });
            program.Frame().PostCommand(kRaiseTwice);
            program.Platform().Run();
            std::exit(0);
        },
        testing::KilledBySignal(SIGINT), "");
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

// During a calculation the request presses STOP, and the window closes once the calculation has
// given way.
TEST(StartAndExit, TheSessionsRequestToEndStopsACalculationFirst) {
    ScratchProfile profile;
    profile.Write("[Options]\r\nMassOrIsotope=1019\r\n");
    RunningProgram program(profile.path);
    program.TypeFormula("Sn10");
    program.Frame().PostCommand(ID_COMMANDS_CALCULATE);
    program.WhenMessagesArePumped([] { std::raise(SIGTERM); });
    EXPECT_EQ(program.Platform().Run(), 0);
    EXPECT_TRUE(program.Frame().IsDestroyed());
    ASSERT_EQ(program.messages.size(), 1u);
    EXPECT_EQ(program.messages[0].text, "The calculation was cancelled by the user!");
    EXPECT_EQ(program.App().ExitInstance(), 0);
    EXPECT_EQ(profile.Find("History", "0"), "Sn10");
}

// The toolkit ends the program when its display goes, once it has said so on the main thread
// (X11) or on a thread of its own (Wayland). What the exit writes is in the profile by then,
// during a calculation too, and the window is left as it is.
TEST(StartAndExit, ALostDisplayLeavesWhatTheExitWrites) {
    for (const bool ownThread : {false, true}) {
        for (const bool calculating : {false, true}) {
            SCOPED_TRACE(std::string(ownThread ? "on a thread of its own" : "on the main thread") +
                         (calculating ? ", calculating" : ""));
            ScratchProfile profile;
            profile.Write("[Options]\r\nMassOrIsotope=1019\r\n");
            RunningProgram program(profile.path);
            program.Calculate("NaCl");
            if (calculating) {
                program.TypeFormula("Sn10");
                program.Frame().PostCommand(ID_COMMANDS_CALCULATE);
            }
            std::optional<std::string> history;
            std::optional<std::string> stayOnTop;
            bool calculatingThen = false;
            program.WhenMessagesArePumped([&] {
                calculatingThen = program.View().m_bCalculating;
                std::thread toolkit;
                if (ownThread)
                    toolkit = std::thread(platform::test::SayTheDisplayIsLost);
                else
                    platform::test::SayTheDisplayIsLost();
                // The main thread hears of it as it goes on handling its messages.
                for (int i = 0; i < 200 && !profile.Find("Options", "StayOnTop"); ++i) {
                    program.Platform().PumpMessages();
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                if (toolkit.joinable())
                    toolkit.join();
                history = profile.Find("History", "0");
                stayOnTop = profile.Find("Options", "StayOnTop");
                program.Platform().Quit(1);
            });
            EXPECT_EQ(program.Platform().Run(), 1);
            EXPECT_EQ(calculatingThen, calculating);
            // A formula is put into the history once it has been calculated.
            EXPECT_EQ(history, "NaCl");
            EXPECT_EQ(stayOnTop, "0");
            EXPECT_FALSE(program.Frame().IsDestroyed());
        }
    }
}

// Unlike the history, these entries keep their numbers: File3 stays File3 although File2 is empty
// and is dropped.
TEST(StartAndExit, TheFrameworksOwnSettingsAreWrittenBackAsRead) {
    ScratchProfile profile;
    profile.Write(
        "[Recent File List]\r\nFile1=C:\\A.VD\r\nFile3=b.vd\r\nFile5=lost.vd\r\nOther=lost\r\n"
        "File2=\r\n[Settings]\r\nPreviewPages=2\r\n");
    // Exit() finishes the writing before the lookups below, and the temporary's destructor then
    // has nothing left to close.
    RunningProgram(profile.path).Exit();
    EXPECT_EQ(profile.Find("Recent File List", "File1"), "C:\\A.VD");
    EXPECT_EQ(profile.Find("Recent File List", "File3"), "b.vd");
    // File2 had an empty value and File4 was never there; both must be missing, not present and
    // empty.
    for (const char* gone : {"File2", "File4", "File5", "Other"})
        EXPECT_EQ(profile.Find("Recent File List", gone), std::nullopt) << gone;
    EXPECT_EQ(profile.Find("Settings", "PreviewPages"), "2");
}

// The caption of every message box is the program's name; the test seam answers them.
TEST(StartAndExit, MessageBoxesAreCaptionedWithTheProgramName) {
    // The profile is declared before the program and so destroyed after it, because the program's
    // destructor still writes to that path.
    ScratchProfile profile;
    RunningProgram program(profile.path);
    program.Platform().MessageBox("Formula is faulty !");
    // This has to stop the test on failure, since the lines below index the first message.
    ASSERT_EQ(program.messages.size(), 1u);
    EXPECT_EQ(program.messages[0].caption, "VALDRON");
    EXPECT_EQ(program.messages[0].text, "Formula is faulty !");
}

}  // namespace
