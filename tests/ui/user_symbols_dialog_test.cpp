// The user-defined symbols dialog and its rename dialog, driven by control ID on the program's
// own profile file: the list as the store holds it, the name rules with their messages, and every
// change written to the file at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialog_script.h"
#include "platform/list_box.h"
#include "platform/testing/simulated_input.h"
#include "running_program.h"
#include "settings/user_symbol_store.h"
#include "ui/resource_ids.h"
#include "ui/user_symbol_dlg.h"

namespace {

using namespace ui;
using platform::Dialog;
using ui_test::DialogScript;
using ui_test::RunningProgram;
using ui_test::ScratchProfile;

constexpr const char* kSymbols = "USER-DEFINED SYMBOLS";
constexpr const char* kRename = "RENAME USER-DEFINED SYMBOL";
constexpr const char* kBenzyl = "C6H5-CH2-";

// One stored symbol. The slot number is part of the keys in the file, so it is given explicitly
// and need not follow on from the slot before it.
struct Slot {
    int slot;
    std::string name;
    std::string formula;
};

// The section as the program writes it, gaps between the slots included.
std::string UserDefined(const std::vector<Slot>& slots) {
    std::string text = "[User-Defined]\r\n";
    for (const Slot& s : slots) {
        // A slot takes two lines: slot 4 with Benzyl2 and C7H7 becomes "4=Benzyl2" and "4N=C7H7".
        // A slot number that is not in the list gets no lines.
        text += std::to_string(s.slot) + "=" + s.name + "\r\n";
        text += std::to_string(s.slot) + "N=" + s.formula + "\r\n";
    }
    return text;
}

// Slots 0 to count-1 named S0, S1, ...
std::vector<Slot> Numbered(int count) {
    std::vector<Slot> slots;
    // Numbered(49) ends with slot 48, named S48 with the formula C49, and so leaves slot 49 free.
    for (int i = 0; i < count; ++i)
        slots.push_back({i, "S" + std::to_string(i), "C" + std::to_string(i + 1)});
    return slots;
}

// Returns the rows from top to bottom as "name|formula". Tests compare the whole vector, so a
// wrong order fails just as a wrong text does.
std::vector<std::string> Rows(const Dialog& dialog) {
    const platform::ListBox list = dialog.GetListBox(IDC_SYMBOL_LIST);
    std::vector<std::string> rows;
    for (int i = 0; i < list.GetCount(); ++i)
        rows.push_back(list.GetText(i));
    return rows;
}

// Checks the caption of each message on the way. The program's messages are left in place, so a
// test that expects an exact list must clear them first or count the earlier ones too.
std::vector<std::string> MessageTexts(const RunningProgram& program) {
    std::vector<std::string> texts;
    for (const auto& m : program.messages) {
        EXPECT_EQ(m.caption, "VALDRON");
        texts.push_back(m.text);
    }
    return texts;
}

void Click(Dialog& dialog, int id) {
    platform::test::ClickControl(dialog, id);
}

// Rows are counted in the list's sorted order, which can differ from the slot order in the file.
void SelectRow(Dialog& dialog, int row) {
    dialog.GetListBox(IDC_SYMBOL_LIST).SetCurSel(row);
}

// Runs the view's command as if results of `formula` were shown (none when it is empty).
void OpenFromView(RunningProgram& program, const std::string& formula) {
    // The view's members are set directly instead of calculating, so a test can hand over whatever
    // formula text it likes. The dialog has opened and closed by the time the command returns,
    // which is why the scripts are queued before this call and the final state is checked after
    // it.
    program.View().m_bResultsPresent = !formula.empty();
    program.View().m_szResultFormula = formula;
    program.View().OnUserSymbols();
}

// Each test gets a profile file of its own and a program that runs on it. Start has to come first,
// as the program pointer is null until then.
class UserSymbolsDialog : public ::testing::Test {
  protected:
    void Start(const std::vector<Slot>& slots) {
        // The file is written before the program is created on its path, so the program finds
        // these symbols from its beginning.
        profile.Write(UserDefined(slots));
        program = std::make_unique<RunningProgram>(profile.path);
    }
    // Reads the file and not the program's memory, which is how the tests see that a change was
    // really written. The optional keeps an absent key apart from one with an empty value:
    // comparing an absent one with "" fails.
    std::optional<std::string> Stored(const std::string& key) const {
        return profile.Find("User-Defined", key);
    }

    ScratchProfile profile;
    // Declared after the profile and therefore destroyed before it, so the program never outlives
    // the file object it runs on.
    std::unique_ptr<RunningProgram> program;
};

// The slots have gaps and are not in name order. The expected rows ignore letter case, as benzyl
// stands between Acetyl and Benzyl2, where a byte comparison would put it last. Me precedes Me2
// although '|' has a higher code than '2', so the rows are not compared as plain bytes either.
TEST_F(UserSymbolsDialog, ListsTheStoreInTheListsOrderWithTheFormulaToStore) {
    Start({{0, "benzyl", "C6H5CH2"},
           {1, "Me2", "C2H6"},
           {2, "Acetyl", "CH3CO"},
           {4, "Benzyl2", "C7H7"},
           {7, "Meth", "CH3O"},
           {9, "Me", "CH3"}});
    // Kept to show that opening and closing the dialog writes nothing, not even to close the gaps
    // between the slots.
    const std::string before = profile.Text();
    // Handlers are queued by dialog caption and run while the command further down is still
    // executing. They capture locals by reference, which works because those locals live until the
    // command has returned.
    DialogScript script(program->Platform());
    script.Then(kSymbols, [&](Dialog& dlg) {
        EXPECT_EQ(Rows(dlg),
                  (std::vector<std::string>{"Acetyl|CH3CO", "benzyl|C6H5CH2", "Benzyl2|C7H7",
                                            "Me|CH3", "Me2|C2H6", "Meth|CH3O"}));
        EXPECT_EQ(dlg.GetText(IDC_SYMBOL_COUNT), "6");
        EXPECT_EQ(dlg.GetText(IDC_SYMBOL_FORMULA), kBenzyl);
        EXPECT_EQ(dlg.GetText(IDC_SYMBOL_NAME), "");
        // With a formula to store, the name is the one thing left to enter, so its field has the
        // focus from the start.
        EXPECT_EQ(platform::test::GetFocus(dlg), IDC_SYMBOL_NAME);
        for (int id : {platform::kIdOk, IDC_SYMBOL_NAME, IDC_SYMBOL_RENAME, IDC_SYMBOL_DELETE})
            EXPECT_TRUE(dlg.IsEnabled(id)) << id;
        Click(dlg, IDC_SYMBOL_CLOSE);
    });
    OpenFromView(*program, kBenzyl);
    EXPECT_EQ(profile.Text(), before);
    EXPECT_TRUE(program->messages.empty());
}

// The two buttons follow the number of rows while the dialog is open: off at 0 and on as soon as
// the first symbol is in the list.
TEST_F(UserSymbolsDialog, AnEmptyStoreDisablesRenameAndDeleteUntilASymbolIsAdded) {
    Start({});
    DialogScript script(program->Platform());
    script.Then(kSymbols, [&](Dialog& dlg) {
        EXPECT_TRUE(Rows(dlg).empty());
        EXPECT_EQ(dlg.GetText(IDC_SYMBOL_COUNT), "0");
        EXPECT_FALSE(dlg.IsEnabled(IDC_SYMBOL_RENAME));
        EXPECT_FALSE(dlg.IsEnabled(IDC_SYMBOL_DELETE));
        dlg.SetText(IDC_SYMBOL_NAME, "Benzyl");
        // The Add button carries the standard OK identifier, which makes it the button Enter
        // presses by default, yet pressing it leaves the dialog open.
        Click(dlg, platform::kIdOk);
        EXPECT_EQ(Rows(dlg), std::vector<std::string>{"Benzyl|C6H5-CH2-"});
        EXPECT_EQ(dlg.GetText(IDC_SYMBOL_COUNT), "1");
        EXPECT_TRUE(dlg.IsEnabled(IDC_SYMBOL_RENAME));
        EXPECT_TRUE(dlg.IsEnabled(IDC_SYMBOL_DELETE));
        // Written at once, not when the dialog closes: Escape keeps it.
        EXPECT_EQ(Stored("0"), "Benzyl");
        EXPECT_EQ(Stored("0N"), kBenzyl);
        platform::test::PressKey(dlg, "Esc");
    });
    OpenFromView(*program, kBenzyl);
    // Asks the program's store after the dialog is gone, so the symbol has to be known outside the
    // dialog as well.
    EXPECT_EQ(program->App().UserSymbols().FindUserSymbol("Benzyl"), kBenzyl);
}

// Without results there is nothing to store: only renaming and deleting are left.
TEST_F(UserSymbolsDialog, WithoutAFormulaAddAndTheNameAreDisabledAndTheListHasTheFocus) {
    Start({{0, "Benzyl", kBenzyl}});
    const std::string before = profile.Text();
    DialogScript script(program->Platform());
    script.Then(kSymbols, [&](Dialog& dlg) {
        EXPECT_EQ(dlg.GetText(IDC_SYMBOL_FORMULA), "");
        EXPECT_FALSE(dlg.IsEnabled(platform::kIdOk));
        EXPECT_FALSE(dlg.IsEnabled(IDC_SYMBOL_NAME));
        EXPECT_TRUE(dlg.IsEnabled(IDC_SYMBOL_RENAME));
        EXPECT_TRUE(dlg.IsEnabled(IDC_SYMBOL_DELETE));
        // The name field is disabled and cannot take the focus, so it goes to the list, where a
        // row can be picked for Rename or Delete.
        EXPECT_EQ(platform::test::GetFocus(dlg), IDC_SYMBOL_LIST);
        // Enter finds no Add button to press.
        platform::test::PressKey(dlg, "Return");
        // Enter must not fall through to closing the dialog when the default button is disabled.
        EXPECT_TRUE(platform::test::IsShown(dlg));
        Click(dlg, IDC_SYMBOL_CLOSE);
    });
    // The view hands over no formula while no results are shown, whatever its text holds.
    program->View().m_szResultFormula = "H2O";
    program->View().m_bResultsPresent = false;
    program->View().OnUserSymbols();
    EXPECT_EQ(profile.Text(), before);
    EXPECT_TRUE(program->messages.empty());
}

// The rules run in the order length, emptiness, characters, duplicate. The second entry has 16
// characters and also a hyphen and a blank, yet only the length is reported.
TEST_F(UserSymbolsDialog, AddChecksTheNameWithTheFirstFailingRuleAndChangesNothingOnRefusal) {
    // Slots 1 and 2 are left free between the two symbols, so the names accepted later show which
    // slot is taken first.
    Start({{0, "Me2", "C2H6"}, {3, "Benzyl", kBenzyl}});
    const struct {
        const char* name;
        std::string_view message;
    } refused[] = {
        {"abcdefghijklmno", settings::kSymbolNameTooLongMessage},   // 15 letters
        {"ab-cdefghij klmn", settings::kSymbolNameTooLongMessage},  // length before characters
        {"", settings::kSymbolNameEmptyMessage},
        {"ab-c", settings::kSymbolNameInvalidMessage},
        {"Me 2", settings::kSymbolNameInvalidMessage},
        {"B\xe4r", settings::kSymbolNameInvalidMessage},  // a letter outside A..Z
        {"Benzyl", settings::kSymbolNameExistsMessage},
    };
    const std::string before = profile.Text();
    DialogScript script(program->Platform());
    script.Then(kSymbols, [&](Dialog& dlg) {
        for (const auto& r : refused) {
            SCOPED_TRACE(r.name);
            // Cleared in each round, so the comparison below demands exactly one message per
            // refused name and would catch a second rule reporting as well.
            program->messages.clear();
            dlg.SetText(IDC_SYMBOL_NAME, r.name);
            Click(dlg, platform::kIdOk);
            EXPECT_EQ(MessageTexts(*program), std::vector<std::string>{std::string(r.message)});
            EXPECT_EQ(Rows(dlg).size(), 2u);
            EXPECT_EQ(dlg.GetText(IDC_SYMBOL_COUNT), "2");
            // The whole file is compared, so a refused name may not even leave an empty key
            // behind.
            EXPECT_EQ(profile.Text(), before);
            EXPECT_TRUE(platform::test::IsShown(dlg));
        }
        // Removes the last refusal, so the check after the loop sees just what the accepted names
        // caused.
        program->messages.clear();
        // Letter case makes a name of its own; 14 characters are allowed. The first free slots
        // are taken, and each row goes to its sorted place.
        for (const char* name : {"benzyl", "Abcdefghijklmn"}) {
            dlg.SetText(IDC_SYMBOL_NAME, name);
            Click(dlg, platform::kIdOk);
        }
        EXPECT_TRUE(program->messages.empty());
        // Names equal apart from letter case are ordered by their formulas.
        EXPECT_EQ(Rows(dlg), (std::vector<std::string>{"Abcdefghijklmn|C2H5OH", "benzyl|C2H5OH",
                                                       "Benzyl|C6H5-CH2-", "Me2|C2H6"}));
        EXPECT_EQ(dlg.GetText(IDC_SYMBOL_COUNT), "4");
        // Slots 0 and 3 are in use, so benzyl, added first, gets slot 1 and Abcdefghijklmn gets
        // slot 2, although the list shows them the other way round.
        EXPECT_EQ(Stored("1"), "benzyl");
        EXPECT_EQ(Stored("1N"), "C2H5OH");
        EXPECT_EQ(Stored("2"), "Abcdefghijklmn");
        // The field keeps its text, so adding again is refused.
        EXPECT_EQ(dlg.GetText(IDC_SYMBOL_NAME), "Abcdefghijklmn");
        Click(dlg, platform::kIdOk);
        EXPECT_EQ(MessageTexts(*program),
                  std::vector<std::string>{std::string(settings::kSymbolNameExistsMessage)});
        Click(dlg, IDC_SYMBOL_CLOSE);
    });
    OpenFromView(*program, "C2H5OH");
}

// Types through simulated keys instead of setting the text, so the focus is in the field when
// Enter is pressed and the key reaches the default button.
TEST_F(UserSymbolsDialog, EnterInTheNameFieldAdds) {
    Start({});
    DialogScript script(program->Platform());
    script.Then(kSymbols, [&](Dialog& dlg) {
        platform::test::TypeText(dlg, IDC_SYMBOL_NAME, "Et2");
        platform::test::PressKey(dlg, "Return");
        EXPECT_EQ(Rows(dlg), std::vector<std::string>{"Et2|C4H10"});
        EXPECT_TRUE(platform::test::IsShown(dlg));
        Click(dlg, IDC_SYMBOL_CLOSE);
    });
    OpenFromView(*program, "C4H10");
    EXPECT_EQ(Stored("0"), "Et2");
}

TEST_F(UserSymbolsDialog, TheFiftiethSymbolIsTheLastAndTheLimitComesBeforeTheNameRules) {
    // Fills slots 0 to 48, which leaves room for exactly one more symbol.
    Start(Numbered(49));
    DialogScript script(program->Platform());
    script.Then(kSymbols, [&](Dialog& dlg) {
        dlg.SetText(IDC_SYMBOL_NAME, "Last");
        Click(dlg, platform::kIdOk);
        EXPECT_EQ(dlg.GetText(IDC_SYMBOL_COUNT), "50");
        EXPECT_TRUE(program->messages.empty());
        // A valid name, an empty one and a duplicate: the last two would have messages of their
        // own, so three equal answers show that the limit is checked first.
        for (const char* name : {"OneMore", "", "S0"}) {
            dlg.SetText(IDC_SYMBOL_NAME, name);
            Click(dlg, platform::kIdOk);
        }
        const std::string limit(settings::kMaxSymbolsMessage);
        // The messages are not cleared between the rounds, so one text is expected for each of the
        // three clicks.
        EXPECT_EQ(MessageTexts(*program), (std::vector<std::string>{limit, limit, limit}));
        EXPECT_EQ(Rows(dlg).size(), 50u);
        Click(dlg, IDC_SYMBOL_CLOSE);
    });
    OpenFromView(*program, "CH4");
    // Slots count from 0, so the fiftieth symbol is in slot 49.
    EXPECT_EQ(Stored("49"), "Last");
    EXPECT_EQ(Stored("49N"), "CH4");
    EXPECT_EQ(program->App().UserSymbols().ReadUserSymbols().size(), 50u);
}

TEST_F(UserSymbolsDialog, DeleteRemovesTheSelectedRowAndFreesItsSlot) {
    Start({{0, "Acetyl", "CH3CO"}, {1, "Benzyl", kBenzyl}, {2, "Me2", "C2H6"}});
    DialogScript script(program->Platform());
    script.Then(kSymbols, [&](Dialog& dlg) {
        // No row is selected when the dialog opens, so Delete has nothing to act on and says so
        // instead of taking the first row.
        Click(dlg, IDC_SYMBOL_DELETE);
        EXPECT_EQ(MessageTexts(*program),
                  std::vector<std::string>{"No User-Defined Symbol Selected !"});
        EXPECT_EQ(Rows(dlg).size(), 3u);

        // These names are already in sorted order, so row 1 is Benzyl in slot 1.
        SelectRow(dlg, 1);
        Click(dlg, IDC_SYMBOL_DELETE);
        EXPECT_EQ(Rows(dlg), (std::vector<std::string>{"Acetyl|CH3CO", "Me2|C2H6"}));
        EXPECT_EQ(dlg.GetText(IDC_SYMBOL_COUNT), "2");
        // The freed slot keeps its keys, empty, between the others.
        EXPECT_EQ(Stored("1"), "");
        EXPECT_EQ(Stored("1N"), "");
        EXPECT_EQ(Stored("2"), "Me2");

        // The rows below move up after a deletion, so deleting row 0 twice removes Acetyl and then
        // Me2.
        for (int left = 2; left > 0; --left) {
            SelectRow(dlg, 0);
            Click(dlg, IDC_SYMBOL_DELETE);
        }
        EXPECT_TRUE(Rows(dlg).empty());
        EXPECT_EQ(dlg.GetText(IDC_SYMBOL_COUNT), "0");
        EXPECT_FALSE(dlg.IsEnabled(IDC_SYMBOL_RENAME));
        EXPECT_FALSE(dlg.IsEnabled(IDC_SYMBOL_DELETE));
        Click(dlg, IDC_SYMBOL_CLOSE);
    });
    OpenFromView(*program, kBenzyl);
    EXPECT_TRUE(program->App().UserSymbols().ReadUserSymbols().empty());
    // The one message is the complaint about the missing selection at the start; the three
    // deletions themselves raised none.
    EXPECT_EQ(program->messages.size(), 1u);
}

// The rename dialog refuses what the store's rules refuse, the old name included, and stays
// open for the correction; the accepted name replaces the row where it stood.
TEST_F(UserSymbolsDialog, RenameChecksTheNewNameAndKeepsTheRowsPlaceUntilTheListIsFilledAgain) {
    // Acetyl is in slot 1 but sorts to row 0, so a mix-up of row and slot would rename Benzyl.
    Start({{0, "Benzyl", kBenzyl}, {1, "Acetyl", "CH3CO"}, {2, "Me2", "C2H6"}});
    const struct {
        const char* name;
        std::string_view message;
    } refused[] = {
        {"", settings::kSymbolNameEmptyMessage},
        {"Acetyl", settings::kSymbolNameExistsMessage},  // its own name is still stored
        {"Benzyl", settings::kSymbolNameExistsMessage},
        {"abcdefghijklmno", settings::kSymbolNameTooLongMessage},
        {"Me 2", settings::kSymbolNameInvalidMessage},
    };
    DialogScript script(program->Platform());
    script.Then(kSymbols, [&](Dialog& dlg) {
        // Rename complains about a missing selection with its own text, which differs from
        // Delete's in the small "s" of "selected".
        Click(dlg, IDC_SYMBOL_RENAME);
        EXPECT_EQ(MessageTexts(*program),
                  std::vector<std::string>{"No User-Defined Symbol selected !"});
        program->messages.clear();
        SelectRow(dlg, 0);
        // The rename dialog opens and closes within this click. Its handler, queued further down,
        // has run through all refusals and the final name by the next line.
        Click(dlg, IDC_SYMBOL_RENAME);
        // Sorted order would put Zeta last; it stays in row 0 because the row is replaced without
        // being sorted again.
        EXPECT_EQ(Rows(dlg),
                  (std::vector<std::string>{"Zeta|CH3CO", "Benzyl|C6H5-CH2-", "Me2|C2H6"}));
        EXPECT_EQ(dlg.GetText(IDC_SYMBOL_COUNT), "3");
        Click(dlg, IDC_SYMBOL_CLOSE);
    });
    // Queued between the two handlers of the symbols dialog because the dialogs open in that
    // order.
    script.Then(kRename, [&](Dialog& rename) {
        EXPECT_EQ(rename.GetText(IDC_RENAME_OLDNAME), "Acetyl");
        EXPECT_EQ(rename.GetText(IDC_RENAME_NEWNAME), "");
        EXPECT_EQ(platform::test::GetFocus(rename), IDC_RENAME_NEWNAME);
        for (const auto& r : refused) {
            SCOPED_TRACE(r.name);
            program->messages.clear();
            rename.SetText(IDC_RENAME_NEWNAME, r.name);
            Click(rename, platform::kIdOk);
            EXPECT_EQ(MessageTexts(*program), std::vector<std::string>{std::string(r.message)});
            EXPECT_TRUE(platform::test::IsShown(rename));
            // The refused text stays in the field, so the user can correct it instead of typing it
            // again.
            EXPECT_EQ(rename.GetText(IDC_RENAME_NEWNAME), r.name);
        }
        // The last refusal is dropped here, so the check at the end of the test covers the
        // accepted rename and the second opening.
        program->messages.clear();
        rename.SetText(IDC_RENAME_NEWNAME, "Zeta");
        Click(rename, platform::kIdOk);
    });
    // Opened again, the list is in order.
    script.Then(kSymbols, [&](Dialog& dlg) {
        EXPECT_EQ(Rows(dlg),
                  (std::vector<std::string>{"Benzyl|C6H5-CH2-", "Me2|C2H6", "Zeta|CH3CO"}));
        Click(dlg, IDC_SYMBOL_CLOSE);
    });
    OpenFromView(*program, kBenzyl);
    // Same slot, same formula.
    EXPECT_EQ(Stored("1"), "Zeta");
    EXPECT_EQ(Stored("1N"), "CH3CO");
    // The second opening is answered by the last queued handler, which finds the rows sorted.
    OpenFromView(*program, kBenzyl);
    EXPECT_TRUE(program->messages.empty());
}

// The rename dialog opens three times and its three handlers answer in turn: the first renames,
// the second is refused and cancelled, the third is left with Escape.
TEST_F(UserSymbolsDialog, RenameToADifferentLetterCaseIsAcceptedAndCancelChangesNothing) {
    Start({{0, "Benzyl", kBenzyl}});
    // Filled inside the first handler once the rename is stored, as the file before that still
    // holds the old name.
    std::string afterRename;
    DialogScript script(program->Platform());
    script.Then(kSymbols, [&](Dialog& dlg) {
        SelectRow(dlg, 0);
        Click(dlg, IDC_SYMBOL_RENAME);
        EXPECT_EQ(Rows(dlg), std::vector<std::string>{"benzyl|C6H5-CH2-"});
        EXPECT_EQ(Stored("0"), "benzyl");
        afterRename = profile.Text();
        // Refused first, then given up: by the Cancel button and by Escape.
        for (int i = 0; i < 2; ++i) {
            // The row is selected anew in each round, so that Rename has a symbol to work on.
            SelectRow(dlg, 0);
            Click(dlg, IDC_SYMBOL_RENAME);
            EXPECT_EQ(Rows(dlg), std::vector<std::string>{"benzyl|C6H5-CH2-"});
            EXPECT_EQ(profile.Text(), afterRename);
        }
        Click(dlg, IDC_SYMBOL_CLOSE);
    });
    script.Then(kRename, [&](Dialog& rename) {
        rename.SetText(IDC_RENAME_NEWNAME, "benzyl");
        Click(rename, platform::kIdOk);
    });
    script.Then(kRename, [&](Dialog& rename) {
        // By now benzyl is the stored name itself, so the text that was accepted the first time is
        // refused as existing.
        rename.SetText(IDC_RENAME_NEWNAME, "benzyl");
        Click(rename, platform::kIdOk);
        EXPECT_TRUE(platform::test::IsShown(rename));
        Click(rename, platform::kIdCancel);
    });
    script.Then(kRename, [&](Dialog& rename) {
        // The name would pass the rules, so an unchanged file shows that Escape discards it.
        rename.SetText(IDC_RENAME_NEWNAME, "Other");
        platform::test::PressKey(rename, "Esc");
    });
    OpenFromView(*program, kBenzyl);
    // Nothing was cleared, so the whole test may raise just this one message, from the second
    // rename dialog.
    EXPECT_EQ(MessageTexts(*program),
              std::vector<std::string>{std::string(settings::kSymbolNameExistsMessage)});
}

// As in every dialog of the window system, Enter presses the push button that has the focus;
// only elsewhere does it press the default button, Add.
TEST_F(UserSymbolsDialog, EnterPressesTheFocusedButton) {
    Start({{0, "Benzyl", kBenzyl}, {1, "Acetyl", "CH3CO"}});
    const std::string before = profile.Text();
    DialogScript script(program->Platform());
    script.Then(kSymbols, [&](Dialog& dlg) {
        SelectRow(dlg, 0);
        // The focus is set after the selection, right before the key, since it decides which
        // button Enter presses.
        dlg.SetFocus(IDC_SYMBOL_RENAME);
        platform::test::PressKey(dlg, "Return");
        // Had Enter pressed Add instead, the empty name field would have raised a message, and the
        // check at the end of the test would fail.
        EXPECT_EQ(profile.Text(), before);
        SelectRow(dlg, 0);
        dlg.SetFocus(IDC_SYMBOL_DELETE);
        platform::test::PressKey(dlg, "Return");
        // Row 0 is Acetyl, which is kept in slot 1, so that slot is the one found empty in the
        // file.
        EXPECT_EQ(Rows(dlg), std::vector<std::string>{"Benzyl|C6H5-CH2-"});
        EXPECT_EQ(Stored("1"), "");
        dlg.SetFocus(IDC_SYMBOL_CLOSE);
        platform::test::PressKey(dlg, "Return");
        EXPECT_FALSE(platform::test::IsShown(dlg));
    });
    script.Then(kRename, [&](Dialog& rename) {
        // Zeta is a valid new name, so the default button would have stored it; the unchanged file
        // shows that the focused Cancel button was pressed.
        rename.SetText(IDC_RENAME_NEWNAME, "Zeta");
        rename.SetFocus(platform::kIdCancel);
        platform::test::PressKey(rename, "Return");
    });
    OpenFromView(*program, kBenzyl);
    EXPECT_TRUE(program->messages.empty());
}

// Another program put a folder where the profile's lock file goes, and another copy of this one
// added a symbol meanwhile: a change that cannot be stored is told with the file's name, and
// the list then shows what the file holds rather than what was asked for.
TEST_F(UserSymbolsDialog, AChangeThatCannotBeStoredIsToldAndTheListShowsTheFile) {
    Start({{0, "Me2", "C2H6"}});
    // The symbol Other is missing from what the program started with, so it can only reach the
    // list by reading the file again.
    const std::string held = UserDefined({{0, "Me2", "C2H6"}, {1, "Other", "H2O"}});
    // The system's own reason stands in brackets after the path; it is the text for a folder found
    // where a file was to be opened.
    const std::string told = "The file could not be written: " + profile.path + " (Is a directory)";
    DialogScript script(program->Platform());
    script.Then(kSymbols, [&](Dialog& dlg) {
        // Written while the dialog is open, after the list was filled, so the list is out of date
        // when Add is pressed.
        profile.Write(held);
        ASSERT_TRUE(std::filesystem::create_directory(profile.path + ".lock"));
        // The name passes all rules, which leaves the failed write as the sole reason for a
        // message.
        dlg.SetText(IDC_SYMBOL_NAME, "Benzyl");
        Click(dlg, platform::kIdOk);
        EXPECT_EQ(MessageTexts(*program), std::vector<std::string>{told});
        const std::vector<std::string> stored{"Me2|C2H6", "Other|H2O"};
        // Two rows again, but not by adding: Benzyl is absent and Other has come in from the file.
        EXPECT_EQ(Rows(dlg), stored);
        EXPECT_EQ(dlg.GetText(IDC_SYMBOL_COUNT), "2");

        program->messages.clear();
        // A failed deletion is put right the same way: Me2 is still in the file and so has to be
        // in the list again.
        SelectRow(dlg, 0);
        Click(dlg, IDC_SYMBOL_DELETE);
        EXPECT_EQ(MessageTexts(*program), std::vector<std::string>{told});
        EXPECT_EQ(Rows(dlg), stored);
        EXPECT_EQ(dlg.GetText(IDC_SYMBOL_COUNT), "2");
        Click(dlg, IDC_SYMBOL_CLOSE);
    });
    OpenFromView(*program, kBenzyl);
    EXPECT_EQ(profile.Text(), held);
    // The folder is empty, so a plain remove is enough to leave nothing beside the profile.
    std::filesystem::remove(profile.path + ".lock");
}

// Another copy of the program stored the same name while the dialog was open: the name is
// not stored twice, the user is told it exists, and the list shows the other copy's symbol.
TEST_F(UserSymbolsDialog, ANameThatAnotherCopyStoredMeanwhileIsRefused) {
    Start({{0, "Me2", "C2H6"}});
    const std::string held = UserDefined({{0, "Me2", "C2H6"}, {1, "Benzyl", "C7H7"}});
    DialogScript script(program->Platform());
    script.Then(kSymbols, [&](Dialog& dlg) {
        profile.Write(held);
        dlg.SetText(IDC_SYMBOL_NAME, "Benzyl");
        Click(dlg, platform::kIdOk);
        EXPECT_EQ(MessageTexts(*program),
                  std::vector<std::string>{std::string(settings::kSymbolNameExistsMessage)});
        EXPECT_EQ(Rows(dlg), (std::vector<std::string>{"Benzyl|C7H7", "Me2|C2H6"}));
        EXPECT_EQ(dlg.GetText(IDC_SYMBOL_COUNT), "2");
        Click(dlg, IDC_SYMBOL_CLOSE);
    });
    OpenFromView(*program, kBenzyl);
    EXPECT_EQ(profile.Text(), held);
}

}  // namespace
