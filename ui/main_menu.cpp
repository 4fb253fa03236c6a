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

constexpr platform::PopupMenu kLockedMenu[] = {
    {"&Commands", {}, true},
    {"&Options", {}, true},
    {"&Help", {}, true, true},
};

using platform::kModAlt;
using platform::kModCtrl;
using platform::kModNone;
using platform::kModShift;

constexpr platform::Accelerator kAccelerators[] = {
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

}  // namespace

platform::MenuBar MainMenu() {
    return kMainMenu;
}
platform::MenuBar LockedMenu() {
    return kLockedMenu;
}
std::span<const platform::Accelerator> MainAccelerators() {
    return kAccelerators;
}

}  // namespace ui
