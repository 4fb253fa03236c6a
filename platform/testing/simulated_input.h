// Input as a user gives it, delivered along the same path as the window system's: the main
// window's shortcuts see a key before the focused control does.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/control_host.h"
#include "platform/surface.h"

namespace platform::test {

// A key pressed and released in the window of `host`, sent to the control that has the focus;
// `keys` as menus write them: "Return", "Ctrl+C", "Shift+F10".
void PressKey(const ControlHost& host, std::string_view keys);
// Gives the control the focus and types the characters into it one by one.
void TypeText(ControlHost& host, int id, std::string_view text);
// Gives the edit field, or combo box's field, the focus and pastes UTF-8 text into it from the
// clipboard, as Ctrl+V does.
void PasteText(ControlHost& host, int id, std::string_view utf8);
// A mouse click on a button, check box or radio button; nothing happens when it is disabled.
void ClickControl(ControlHost& host, int id);
// The mouse wheel turned over the control, one notch at a time (negative: towards the user),
// whether or not the control has the focus.
void TurnMouseWheel(ControlHost& host, int id, int notches);

// What a message box of the native prompts showed, as the user saw it.
struct SeenMessageBox {
    std::string text;          // UTF-8
    std::string ownerCaption;  // of the window it stood over; empty when it had none
    bool hasIcon = false;      // the window carries the program's icon
    Rect box;                  // on the screen
    Rect owner;
};
// The next message box of the native prompts is looked at as soon as it is up, then closed with
// its OK button.
void AnswerNextMessageBox(std::function<void(const SeenMessageBox&)> seen);

// What a save dialog of the native prompts showed when it came up.
struct SeenFileDialog {
    std::string name;    // in its name field, UTF-8
    std::string filter;  // the filter it lists the files by
};
// The next save dialogs of the native prompts, one for each of `names`: each is looked at as
// soon as it is up, gets names[i] (UTF-8) typed into its name field unless that is empty, and is
// accepted as with the Enter key.
void AnswerFileDialogs(std::vector<std::string> names,
                       std::function<void(const SeenFileDialog&)> seen);

}  // namespace platform::test
