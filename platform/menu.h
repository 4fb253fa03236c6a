// Menus and keyboard shortcuts as data: a bar of drop-down menus, each a table of items. In item
// texts "&" marks the access key and the part after "\t" is the shortcut text shown at the right.
#pragma once

#include <span>

namespace platform {

struct MenuItem {
    const char* text;  // nullptr: a separator
    int id;
};

struct PopupMenu {
    const char* text;
    std::span<const MenuItem> items;
    bool grayed = false;
    // This menu and those after it stand at the right end of the bar.
    bool rightJustified = false;
};

using MenuBar = std::span<const PopupMenu>;

inline constexpr MenuItem kMenuSeparator{nullptr, 0};

// A shortcut: the keys as menus write them ("Ctrl+Del", "Shift+F10"), several separated by "; ",
// and the command they give.
struct Accelerator {
    const char* keys;
    int command;
};

}  // namespace platform
