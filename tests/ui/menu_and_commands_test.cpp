// The main window's menu, its shortcuts and how commands reach their handlers: every shortcut is
// taken by the window before the focused control sees it, and a command's enabling rule is asked
// again before it runs, whatever its source. The view's own commands come later; here the test
// stands in for their handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/simulated_input.h"
#include "running_program.h"
#include "ui/resource_ids.h"

namespace {

using namespace ui;
using platform::kModAlt;
using platform::kModCtrl;
using platform::kModNone;
using platform::kModShift;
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

TEST(MainMenu, TheBarItsItemsAndTheirShortcutTexts) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    platform::FrameWindow& frame = program.Frame();
    std::vector<std::string> titles;
    for (const platform::MenuTitle& t : frame.MenuTitles()) {
        titles.push_back(t.text);
        EXPECT_TRUE(t.enabled) << t.text;
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"&Commands", "&Options", "&Help"}));
    // Help stands at the right end of the bar, apart from the other two.
    const std::vector<platform::MenuTitle> bar = frame.MenuTitles();
    ASSERT_EQ(bar.size(), 3u);
    EXPECT_GT(bar[1].rect.left, bar[0].rect.right - 1);
    EXPECT_GT(bar[2].rect.left, bar[1].rect.right + bar[1].rect.Width());
    EXPECT_GE(bar[2].rect.right, frame.GetClientSize().cx - bar[2].rect.Width() / 2);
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
        const platform::MenuItemState state = frame.GetMenuItemState(item.id);
        EXPECT_TRUE(state.exists) << item.id;
        EXPECT_EQ(state.text, item.text);
    }
}

TEST(MainMenu, ItemsAreGreyedByTheirRulesWhenTheMenuDropsDown) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    platform::FrameWindow& frame = program.Frame();
    CommandLog log;
    log.Install(frame);
    frame.Commands().Remove(ID_COMMANDS_CLEAR);  // a command nobody handles is greyed

    log.enabled = false;
    frame.DropDownMenu(0);
    EXPECT_FALSE(frame.GetMenuItemState(ID_COMMANDS_CALCULATE).enabled);
    EXPECT_FALSE(frame.GetMenuItemState(ID_COMMANDS_CLEAR).enabled);
    EXPECT_FALSE(frame.ChooseMenuItem(ID_COMMANDS_CALCULATE));

    log.enabled = true;
    frame.DropDownMenu(0);
    EXPECT_TRUE(frame.GetMenuItemState(ID_COMMANDS_CALCULATE).enabled);
    EXPECT_FALSE(frame.GetMenuItemState(ID_COMMANDS_CLEAR).enabled);
    // The item still looks enabled, but the rule is asked again as it is chosen.
    log.enabled = false;
    EXPECT_FALSE(frame.ChooseMenuItem(ID_COMMANDS_CALCULATE));
    EXPECT_TRUE(log.ran.empty());
    log.enabled = true;
    EXPECT_TRUE(frame.ChooseMenuItem(ID_COMMANDS_CALCULATE));
    EXPECT_EQ(log.ran, std::vector<int>{ID_COMMANDS_CALCULATE});
}

TEST(MainMenu, AStandInBarLocksTheMenuAndTheMarksComeBack) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    platform::FrameWindow& frame = program.Frame();
    EXPECT_TRUE(frame.ChooseMenuItem(ID_OPTIONS_SAVEPOSITION));
    constexpr platform::PopupMenu kLocked[] = {
        {"&Commands", {}, true}, {"&Options", {}, true}, {"&Help", {}, true}};
    frame.ReplaceMenu(kLocked);
    for (const platform::MenuTitle& t : frame.MenuTitles())
        EXPECT_FALSE(t.enabled) << t.text;
    EXPECT_FALSE(frame.ChooseMenuItem(ID_OPTIONS_STAYONTOP));
    EXPECT_FALSE(frame.IsTopmost());
    frame.RestoreMenu();
    EXPECT_EQ(frame.MenuTitles().size(), 3u);
    EXPECT_TRUE(frame.MenuTitles()[0].enabled);
    EXPECT_TRUE(frame.GetMenuItemState(ID_OPTIONS_SAVEPOSITION).checked);
    EXPECT_TRUE(frame.GetMenuItemState(ID_OPTIONS_MASSPERCENT).checked);
}

TEST(Shortcuts, EachKeyRunsItsCommandFromTheFormulaField) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    CommandLog log;
    log.Install(program.Frame());
    struct Case {
        int key;
        unsigned modifiers;
        int command;
    } cases[] = {
        {platform::kVkReturn, kModNone, ID_COMMANDS_CALCULATE},
        {'C', kModCtrl, ID_COMMANDS_COPY},
        {'S', kModCtrl, ID_COMMANDS_DISPLAYISOTOPE},
        {platform::kVkDelete, kModCtrl, ID_COMMANDS_CLEAR},
        {platform::kVkDelete, kModAlt, ID_COMMANDS_DELETEHISTORY},
        {platform::kVkInsert, kModCtrl, ID_OPTIONS_USERSYMBOLS},
        {platform::kVkF1, kModNone, ID_HELP_HINTS},
        {platform::kVkF10, kModShift, ID_APP_ABOUT},
        {platform::kVkF4, kModAlt, ID_APP_EXIT},
    };
    platform::FormView& form = program.Form();
    platform::TypeText(form, IDC_FORMULA, "H2O");
    for (const Case& c : cases) {
        log.ran.clear();
        platform::PressKey(form, c.key, c.modifiers);
        EXPECT_EQ(log.ran, std::vector<int>{c.command}) << c.key << " " << c.modifiers;
        EXPECT_EQ(form.GetText(IDC_FORMULA), "H2O");
    }
    // Keys without a shortcut belong to the field.
    log.ran.clear();
    platform::PressKey(form, platform::kVkDelete, kModShift);
    platform::PressKey(form, 'X', kModAlt);
    EXPECT_TRUE(log.ran.empty());
}

TEST(Shortcuts, EnterInTheFormulaFieldCalculatesWhenAllowed) {
    ScratchProfile profile;
    profile.Write("[History]\r\n0=NaCl\r\n");
    RunningProgram program(profile.path);
    CommandLog log;
    log.Install(program.Frame());
    platform::FormView& form = program.Form();
    platform::TypeText(form, IDC_FORMULA, "CuSO4");
    EXPECT_EQ(form.GetText(IDC_FORMULA), "CuSO4");

    log.enabled = false;
    platform::PressKey(form, platform::kVkReturn);
    EXPECT_TRUE(log.ran.empty());
    log.enabled = true;
    platform::PressKey(form, platform::kVkReturn);
    EXPECT_EQ(log.ran, std::vector<int>{ID_COMMANDS_CALCULATE});
    // The field never saw Enter: nothing was added to its list.
    EXPECT_EQ(form.ComboGetCount(IDC_FORMULA), 1);
    EXPECT_EQ(form.GetText(IDC_FORMULA), "CuSO4");
}

TEST(Shortcuts, CtrlCCopiesTheResultsNotTheFieldsSelection) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    CommandLog log;
    log.Install(program.Frame());
    platform::FormView& form = program.Form();
    platform::TypeText(form, IDC_FORMULA, "H2O");
    platform::PressKey(form, 'A', kModCtrl);  // the field selects all its text
    ASSERT_TRUE(platform::SetClipboardText("before"));

    for (bool enabled : {false, true}) {
        log.enabled = enabled;
        log.ran.clear();
        platform::PressKey(form, 'C', kModCtrl);
        EXPECT_EQ(log.ran, enabled ? std::vector<int>{ID_COMMANDS_COPY} : std::vector<int>{});
        EXPECT_EQ(platform::GetClipboardText(), "before");
    }
    // Ctrl+X is no shortcut: the field cuts its selection, which Ctrl+A had made.
    platform::PressKey(form, 'X', kModCtrl);
    EXPECT_EQ(platform::GetClipboardText(), "H2O");
    EXPECT_EQ(form.GetText(IDC_FORMULA), "");
}

TEST(Commands, APostedCommandRunsLaterIfItsRuleStillAllowsIt) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    platform::FrameWindow& frame = program.Frame();
    CommandLog log;
    log.Install(frame);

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

TEST(Commands, ACommandStillWaitingWhenTheWindowGoesIsDropped) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    platform::FrameWindow& frame = program.Frame();
    CommandLog log;
    log.Install(frame);
    frame.PostCommand(ID_COMMANDS_CALCULATE);
    program.Exit();
    EXPECT_TRUE(log.ran.empty());
}

// While a long computation lets waiting messages through, keys reach the controls untranslated,
// so no shortcut can start a command in the middle of it.
TEST(Commands, PumpingMessagesTranslatesNoShortcut) {
    ScratchProfile profile;
    RunningProgram program(profile.path);
    platform::FrameWindow& frame = program.Frame();
    platform::FormView& form = program.Form();
    CommandLog log;
    log.Install(frame);
    constexpr int kLongComputation = 40000;
    frame.Commands().Add(kLongComputation, [&] {
        platform::PressKey(form, platform::kVkReturn);
        platform::PressKey(form, 'C', kModCtrl);
    });
    frame.PostCommand(kLongComputation);
    program.Platform().PumpMessages();
    EXPECT_TRUE(log.ran.empty());

    platform::PressKey(form, platform::kVkReturn);
    EXPECT_EQ(log.ran, std::vector<int>{ID_COMMANDS_CALCULATE});
}

}  // namespace
