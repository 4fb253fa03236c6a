// The main window's menu, its shortcuts and how commands reach their handlers: every shortcut is
// taken by the window before the focused control sees it, and a command's enabling rule is asked
// again before it runs, whatever its source. Where a test stands in for the handlers, it checks
// the way to them, not what they do.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "dialog_script.h"
#include "platform/clipboard.h"
#include "platform/testing/frame_probe.h"
#include "platform/testing/simulated_input.h"
#include "platform/testing/window_probe.h"
#include "running_program.h"
#include "ui/resource_ids.h"

namespace {

using namespace ui;
using ui_test::DialogScript;
using ui_test::RunningProgram;
using ui_test::ScratchProfile;

constexpr int kAllCommands[] = {ID_COMMANDS_CLEAR,     ID_COMMANDS_DELETEHISTORY,
                                ID_COMMANDS_CALCULATE, ID_COMMANDS_DISPLAYISOTOPE,
                                ID_COMMANDS_COPY,      ID_APP_EXIT,
                                ID_OPTIONS_STAYONTOP,  ID_OPTIONS_SAVEPOSITION,
                                ID_OPTIONS_EXACTMASS,  ID_OPTIONS_MASSPERCENT,
                                ID_OPTIONS_ISOTOPE,    ID_OPTIONS_USERSYMBOLS,
                                ID_HELP_HINTS,         ID_APP_ABOUT};

// Every command records that it ran, while `enabled` allows it.
struct CommandLog {
    std::vector<int> ran;
    bool enabled = true;

    void Install(platform::FrameWindow& frame) {
        for (int id : kAllCommands)
            frame.Commands().Add(
                id, [this, id] { ran.push_back(id); }, [this] { return enabled; });
    }
};

// The running program with the test standing in for every command's handler.
class StandIns : public ::testing::Test {
  protected:
    StandIns() { log.Install(frame); }

    ScratchProfile profile;
    RunningProgram program{profile.path};
    platform::FrameWindow& frame = program.Frame();
    platform::FormView& form = program.Form();
    CommandLog log;
};

class Shortcuts : public StandIns {};
class Commands : public StandIns {};
class MenuRules : public StandIns {};

TEST(MainMenu, TheBarItsItemsAndTheirShortcutTexts) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    platform::FrameWindow& frame = program.Frame();
    std::vector<std::string> titles;
    for (const platform::test::MenuTitle& t : platform::test::MenuTitles(frame)) {
        titles.push_back(t.text);
        EXPECT_TRUE(t.enabled) << t.text;
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"&Commands", "&Options", "&Help"}));
    // Help stands at the right end of the bar, apart from the other two.
    const std::vector<platform::test::MenuTitle> bar = platform::test::MenuTitles(frame);
    ASSERT_EQ(bar.size(), 3u);
    EXPECT_GT(bar[1].rect.left, bar[0].rect.right - 1);
    EXPECT_GT(bar[2].rect.left, bar[1].rect.right + bar[1].rect.Width());
    EXPECT_GE(bar[2].rect.right, platform::test::GetClientSize(frame).cx - bar[2].rect.Width() / 2);
    struct Item {
        int id;
        const char* text;
    } items[] = {
        {ID_COMMANDS_CLEAR, "Clear &Formula String\tCtrl+Del"},
        {ID_COMMANDS_DELETEHISTORY, "&Delete Formula History\tAlt+Del"},
        {ID_COMMANDS_CALCULATE, "&Calculate Formula\tEnter"},
        {ID_COMMANDS_DISPLAYISOTOPE, "Display &Isotope Distribution\tCtrl+S"},
        {ID_COMMANDS_COPY, "Copy &Results To Clipboard\tCtrl+C"},
        {ID_APP_EXIT, "E&xit\tAlt+F4"},
        {ID_OPTIONS_STAYONTOP, "&Stay On Top"},
        {ID_OPTIONS_SAVEPOSITION, "Save &Position"},
        {ID_OPTIONS_EXACTMASS, "&Exact Mass"},
        {ID_OPTIONS_MASSPERCENT, "&Mass Percent"},
        {ID_OPTIONS_ISOTOPE, "&Isotope Distribution"},
        {ID_OPTIONS_USERSYMBOLS, "&User-Defined Symbols...\tCtrl+Ins"},
        {ID_HELP_HINTS, "&Hints\tF1"},
        {ID_APP_ABOUT, "&About"},
    };
    for (const Item& item : items) {
        const platform::test::MenuItemState state =
            platform::test::GetMenuItemState(frame, item.id);
        EXPECT_TRUE(state.exists) << item.id;
        EXPECT_EQ(state.text, item.text);
    }
}

TEST_F(MenuRules, ItemsAreGreyedByTheirRulesWhenTheMenuDropsDown) {
    frame.Commands().Remove(ID_COMMANDS_CLEAR);  // a command nobody handles is greyed

    log.enabled = false;
    platform::test::DropDownMenu(frame, 0);
    EXPECT_FALSE(platform::test::GetMenuItemState(frame, ID_COMMANDS_CALCULATE).enabled);
    EXPECT_FALSE(platform::test::GetMenuItemState(frame, ID_COMMANDS_CLEAR).enabled);
    EXPECT_FALSE(platform::test::ChooseMenuItem(frame, ID_COMMANDS_CALCULATE));

    log.enabled = true;
    platform::test::DropDownMenu(frame, 0);
    EXPECT_TRUE(platform::test::GetMenuItemState(frame, ID_COMMANDS_CALCULATE).enabled);
    EXPECT_FALSE(platform::test::GetMenuItemState(frame, ID_COMMANDS_CLEAR).enabled);
    // The item still looks enabled, but the rule is asked again as it is chosen.
    log.enabled = false;
    EXPECT_FALSE(platform::test::ChooseMenuItem(frame, ID_COMMANDS_CALCULATE));
    EXPECT_TRUE(log.ran.empty());
    log.enabled = true;
    EXPECT_TRUE(platform::test::ChooseMenuItem(frame, ID_COMMANDS_CALCULATE));
    EXPECT_EQ(log.ran, std::vector<int>{ID_COMMANDS_CALCULATE});
}

TEST(MainMenu, AStandInBarLocksTheMenuAndTheMarksComeBack) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    platform::FrameWindow& frame = program.Frame();
    EXPECT_TRUE(platform::test::ChooseMenuItem(frame, ID_OPTIONS_SAVEPOSITION));
    constexpr platform::PopupMenu kLocked[] = {
        {"&Commands", {}, true}, {"&Options", {}, true}, {"&Help", {}, true}};
    frame.ReplaceMenu(kLocked);
    for (const platform::test::MenuTitle& t : platform::test::MenuTitles(frame))
        EXPECT_FALSE(t.enabled) << t.text;
    EXPECT_FALSE(platform::test::ChooseMenuItem(frame, ID_OPTIONS_STAYONTOP));
    EXPECT_FALSE(platform::test::IsTopmost(frame));
    frame.RestoreMenu();
    EXPECT_EQ(platform::test::MenuTitles(frame).size(), 3u);
    EXPECT_TRUE(platform::test::MenuTitles(frame)[0].enabled);
    EXPECT_TRUE(platform::test::GetMenuItemState(frame, ID_OPTIONS_SAVEPOSITION).checked);
    EXPECT_TRUE(platform::test::GetMenuItemState(frame, ID_OPTIONS_MASSPERCENT).checked);
}

// What each shortcut does with the focus in the formula field, after an isotope calculation of
// "H2O" with "NaCl" in the history (for the Enter keys, with "H2O" only typed): the keys act on
// the results and the formula, not on the text of the field.
struct ShortcutCase {
    const char* keys;
    // The dialog the key opens, which the test closes; none for a key that opens nothing.
    const char* dialog;
    void (*check)(RunningProgram&);
};

void CheckCalculated(RunningProgram& p) {
    EXPECT_EQ(p.Form().GetText(IDC_MASS), "18");
    EXPECT_EQ(p.History(), (std::vector<std::string>{"H2O", "NaCl"}));
}

const ShortcutCase kShortcutCases[] = {
    {"Return", nullptr, CheckCalculated},
    {"Num+Enter", nullptr, CheckCalculated},
    {"Ctrl+C", nullptr,
     [](RunningProgram&) {
         EXPECT_EQ(platform::test::GetClipboardText().rfind("Formula: H2O\r\nMass No.: ", 0), 0u);
     }},
    {"Ctrl+S", "ISOTOPE DISTRIBUTION DIAGRAM", nullptr},
    {"Ctrl+Del", nullptr,
     [](RunningProgram& p) {
         EXPECT_EQ(p.Form().GetText(IDC_FORMULA), "");
         EXPECT_TRUE(p.ResultRows().empty());
         EXPECT_EQ(p.History().size(), 2u);
     }},
    {"Alt+Del", nullptr, [](RunningProgram& p) { EXPECT_TRUE(p.History().empty()); }},
    {"Ctrl+Ins", "USER-DEFINED SYMBOLS", nullptr},
    {"F1", "HELP", nullptr},
    {"Shift+F10", "ABOUT", nullptr},
    {"Alt+F4", nullptr, [](RunningProgram& p) { EXPECT_TRUE(p.Frame().IsDestroyed()); }},
};

constexpr const char* kIsotopeProfile =
    "[Options]\r\nMassOrIsotope=1019\r\n[History]\r\n0=NaCl\r\n";

TEST(ShortcutKeys, EachDoesItsCommandFromTheFormulaField) {
    for (const ShortcutCase& c : kShortcutCases) {
        SCOPED_TRACE(c.keys);
        ScratchProfile profile;
        profile.Write(kIsotopeProfile);
        RunningProgram program(profile.path);
        if (c.check == CheckCalculated)
            program.TypeFormula("H2O");
        else
            program.Calculate("H2O");
        ASSERT_TRUE(platform::SetClipboardText("before"));
        ASSERT_EQ(platform::test::GetFocus(program.Form()), IDC_FORMULA);
        DialogScript script(program.Platform());
        if (c.dialog) {
            script.Then(c.dialog,
                        [](platform::Dialog& dialog) { dialog.EndDialog(platform::kIdCancel); });
        }
        platform::test::PressKey(program.Form(), c.keys);
        program.HandlePosted();
        if (c.check)
            c.check(program);
        if (std::string_view(c.keys) != "Ctrl+C") {
            EXPECT_EQ(platform::test::GetClipboardText(), "before");
        }
    }
}

TEST_F(Shortcuts, KeysWithoutAShortcutBelongToTheField) {
    platform::test::TypeText(form, IDC_FORMULA, "H2O");
    platform::test::PressKey(form, "Left");
    platform::test::PressKey(form, "Backspace");
    EXPECT_EQ(form.GetText(IDC_FORMULA), "HO");
    platform::test::PressKey(form, "Shift+Del");
    platform::test::PressKey(form, "Alt+X");
    EXPECT_TRUE(log.ran.empty());
}

TEST_F(Shortcuts, EnterInTheFormulaFieldCalculatesWhenAllowed) {
    const std::string history[] = {"NaCl"};
    form.SetComboList(IDC_FORMULA, history);
    platform::test::TypeText(form, IDC_FORMULA, "CuSO4");
    EXPECT_EQ(form.GetText(IDC_FORMULA), "CuSO4");

    log.enabled = false;
    platform::test::PressKey(form, "Return");
    EXPECT_TRUE(log.ran.empty());
    log.enabled = true;
    platform::test::PressKey(form, "Return");
    EXPECT_EQ(log.ran, std::vector<int>{ID_COMMANDS_CALCULATE});
    // The field never saw Enter: nothing was added to its list.
    EXPECT_EQ(form.GetComboList(IDC_FORMULA).size(), 1u);
    EXPECT_EQ(form.GetText(IDC_FORMULA), "CuSO4");
}

TEST_F(Shortcuts, CtrlCCopiesTheResultsNotTheFieldsSelection) {
    platform::test::TypeText(form, IDC_FORMULA, "H2O");
    platform::test::PressKey(form, "Ctrl+A");  // the field selects all its text
    ASSERT_TRUE(platform::SetClipboardText("before"));

    for (bool enabled : {false, true}) {
        log.enabled = enabled;
        log.ran.clear();
        platform::test::PressKey(form, "Ctrl+C");
        EXPECT_EQ(log.ran, enabled ? std::vector<int>{ID_COMMANDS_COPY} : std::vector<int>{});
        EXPECT_EQ(platform::test::GetClipboardText(), "before");
    }
    // Ctrl+X is no shortcut: the field cuts its selection, which Ctrl+A had made.
    platform::test::PressKey(form, "Ctrl+X");
    EXPECT_EQ(platform::test::GetClipboardText(), "H2O");
    EXPECT_EQ(form.GetText(IDC_FORMULA), "");
}

TEST_F(Commands, APostedCommandRunsLaterIfItsRuleStillAllowsIt) {
    frame.PostCommand(ID_COMMANDS_CALCULATE);
    EXPECT_TRUE(log.ran.empty());
    program.Platform().PumpMessages();
    EXPECT_EQ(log.ran, std::vector<int>{ID_COMMANDS_CALCULATE});

    log.ran.clear();
    frame.PostCommand(ID_COMMANDS_CALCULATE);
    log.enabled = false;
    program.Platform().PumpMessages();
    EXPECT_TRUE(log.ran.empty());
}

TEST_F(Commands, ACommandStillWaitingWhenTheWindowGoesIsDropped) {
    frame.PostCommand(ID_COMMANDS_CALCULATE);
    program.Exit();
    EXPECT_TRUE(log.ran.empty());
}

// While a long computation lets waiting messages through, keys reach the controls untranslated,
// so no shortcut can start a command in the middle of it.
TEST_F(Commands, PumpingMessagesTranslatesNoShortcut) {
    constexpr int kLongComputation = 40000;
    frame.Commands().Add(kLongComputation, [&] {
        for (const ShortcutCase& c : kShortcutCases)
            platform::test::PressKey(form, c.keys);
    });
    frame.PostCommand(kLongComputation);
    program.Platform().PumpMessages();
    EXPECT_TRUE(log.ran.empty());

    platform::test::PressKey(form, "Return");
    EXPECT_EQ(log.ran, std::vector<int>{ID_COMMANDS_CALCULATE});
}

}  // namespace
