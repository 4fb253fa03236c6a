// What a test reads of the main window and does with its menus as a user would: the bar, the
// items with their marks and enabling, the window's style and sizes.
#pragma once

#include <string>
#include <vector>

#include "platform/frame_window.h"

namespace platform::test {

// What a menu item shows; `exists` is false for an ID that no item carries.
struct MenuItemState {
    bool exists = false;
    bool enabled = false;
    bool checked = false;
    std::string text;
};

struct MenuTitle {
    std::string text;
    bool enabled = false;
    Rect rect;  // in the menu bar
};

std::vector<MenuTitle> MenuTitles(const FrameWindow& frame);
MenuItemState GetMenuItemState(const FrameWindow& frame, int id);
bool IsMenuReplaced(const FrameWindow& frame);
// Opens the drop-down menu at this index of the bar as the user does and enables or greys its
// items by their rules; `show` puts it on the screen, otherwise only the rules are applied.
void DropDownMenu(FrameWindow& frame, int index, bool show = false);
// The item as the user picks it from its menu: refused when greyed, else executed.
bool ChooseMenuItem(FrameWindow& frame, int id);

std::string Title(const FrameWindow& frame);
bool HasMaximizeBox(const FrameWindow& frame);
bool HasIcon(const FrameWindow& frame);
bool IsTopmost(const FrameWindow& frame);
bool IsVisible(const FrameWindow& frame);
// Waits up to five seconds for the frame to be the active window, as keys typed at it need: on
// an X server without a window manager the focus comes some time after the window is shown.
bool WaitUntilActive(FrameWindow& frame);
bool IsCloseEnabled(const FrameWindow& frame);
Size GetClientSize(const FrameWindow& frame);
// The part of the window's screen that windows may cover (without panels and task bars).
Rect GetWorkArea(const FrameWindow& frame);
// As the user dragging the sizing border.
void Resize(FrameWindow& frame, Size windowSize);

}  // namespace platform::test
