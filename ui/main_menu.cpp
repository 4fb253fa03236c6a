/*
 * Keeps the menu bar, its greyed counterpart and the keyboard shortcuts as constant tables and
 * hands them out through three accessors. Menu items and shortcuts meet only in their command IDs,
 * so the same ID leads both to one command. The text after a tab names an item's shortcut, while
 * the key itself is listed in kAccelerators, so the two have to be changed together.
 */
#include "ui/main_menu.h"

#include "ui/resource_ids.h"

namespace ui {
namespace {

using platform::kMenuSeparator;
using platform::MenuItem;

constexpr MenuItem kCommandsItems[] = {
    {"Clear &Formula String\tCtrl+Del", ID_COMMANDS_CLEAR},
    {"&Delete Formula History\tAlt+Del", ID_COMMANDS_DELETEHISTORY},
    kMenuSeparator,
    {"&Calculate Formula\tEnter", ID_COMMANDS_CALCULATE},
    {"Display &Isotope Distribution\tCtrl+S", ID_COMMANDS_DISPLAYISOTOPE},
    kMenuSeparator,
    {"Copy &Results To Clipboard\tCtrl+C", ID_COMMANDS_COPY},
    kMenuSeparator,
    {"E&xit\tAlt+F4", ID_APP_EXIT},
};

constexpr MenuItem kOptionsItems[] = {
    {"&Stay On Top", ID_OPTIONS_STAYONTOP},
    {"Save &Position", ID_OPTIONS_SAVEPOSITION},
    kMenuSeparator,
    {"&Exact Mass", ID_OPTIONS_EXACTMASS},
    kMenuSeparator,
    {"&Mass Percent", ID_OPTIONS_MASSPERCENT},
    {"&Isotope Distribution", ID_OPTIONS_ISOTOPE},
    kMenuSeparator,
    {"&User-Defined Symbols...\tCtrl+Ins", ID_OPTIONS_USERSYMBOLS},
};

constexpr MenuItem kHelpItems[] = {
    {"&Hints\tF1", ID_HELP_HINTS},
    kMenuSeparator,
    {"&About", ID_APP_ABOUT},
};

constexpr platform::PopupMenu kMainMenu[] = {
    {"&Commands", kCommandsItems},
    {"&Options", kOptionsItems},
    {"&Help", kHelpItems, false, true},
};

// The titles and their order repeat kMainMenu, so the bar looks the same while it is greyed; a
// title changed in one table has to change in the other.
constexpr platform::PopupMenu kLockedMenu[] = {
    {"&Commands", {}, true},
    {"&Options", {}, true},
    {"&Help", {}, true, true},
};

// Shift+F10 is the one shortcut that no menu item names.
constexpr platform::Accelerator kAccelerators[] = {
    // The Enter key of the main block and that of the numeric keypad.
    {"Return; Enter", ID_COMMANDS_CALCULATE},
    {"Ctrl+C", ID_COMMANDS_COPY},
    {"Ctrl+S", ID_COMMANDS_DISPLAYISOTOPE},
    {"Ctrl+Del", ID_COMMANDS_CLEAR},
    {"Alt+Del", ID_COMMANDS_DELETEHISTORY},
    {"Ctrl+Ins", ID_OPTIONS_USERSYMBOLS},
    {"F1", ID_HELP_HINTS},
    {"Shift+F10", ID_APP_ABOUT},
    {"Alt+F4", ID_APP_EXIT},
};

}  // namespace

platform::MenuBar MainMenu() {
    return kMainMenu;
}
platform::MenuBar LockedMenu() {
    return kLockedMenu;
}
std::span<const platform::Accelerator> MainAccelerators() {
    // The span points at a table with static storage, so it stays valid for the whole run.
    return kAccelerators;
}

}  // namespace ui
