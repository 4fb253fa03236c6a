// What a test reads of forms, dialogs, lists and images as the user sees them: texts of labels,
// the focused control, pixels, and the measures of a list window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/control_host.h"
#include "platform/dialog.h"
#include "platform/list_box.h"
#include "platform/surface.h"

namespace platform::test {

// The texts of the window's static texts in template order, also of labels that the program
// never addresses.
std::vector<std::string> StaticTexts(const ControlHost& host);
// The control of this window that has (or, once the window is active, gets) the keyboard focus;
// kNoControlId when none.
int GetFocus(const ControlHost& host);
// Dialog units of this window's font to pixels, as the template's rectangles are converted.
Rect MapDialogRect(const ControlHost& host, const Rect& dialogUnits);

std::string Caption(const Dialog& dialog);
bool IsShown(const Dialog& dialog);
// A pixel of the client area as the user sees it, controls included.
Color PixelAt(const Dialog& dialog, Point client);

// What a control shows on the screen, pixel by pixel, in the state it is in (focused, pressed,
// disabled).
struct ControlPixels {
    Size size;
    std::vector<Color> pixels;  // row by row
    friend bool operator==(const ControlPixels&, const ControlPixels&) = default;
};
ControlPixels PixelsOf(const ControlHost& host, int id);

// The clipboard's text as another program pastes it.
std::string GetClipboardText();

// Ends pending painting first, so the pixels are those drawn so far.
Color PixelAt(const ImageSurface& image, int x, int y);

int GetItemHeight(const ListBox& list);
int GetHorizontalExtent(const ListBox& list);
// The rectangle a draw request for this row carries; empty for a bad index.
Rect GetItemRect(const ListBox& list, int index);
// The font the window paints its rows in.
void SetWindowFont(const ListBox& list, const FontDesc& font);
// Where the client area lies inside the window (inside its border).
Point ClientOrigin(const ListBox& list);
// Paints the window as the screen shows it, border and scroll bars included, with its top left
// corner at `at`.
void RenderTo(const ListBox& list, Surface& target, Point at);

// What the toolkit tells a screen reader about a window and its children.
struct AccessibleNode {
    std::string role;  // "list", "list item", "client", "radio button", "check box"; the role's
                       // number for other roles
    std::string name;
    bool selectable = false;
    bool selected = false;
    bool focused = false;
    bool checked = false;
    bool invisible = false;  // not showing
    std::vector<AccessibleNode> children;
};
AccessibleNode AccessibleTreeOf(const ListBox& list);
AccessibleNode AccessibleTreeOf(const ControlHost& host, int id);

// While one lives, what the toolkit would pass on to a screen reader is recorded instead. One at
// a time. The toolkit passes on nothing unless the desktop's accessibility bus is up and
// accessibility is on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON): then the recorder waits for the toolkit
// to connect to it.
class AccessibilityRecorder {
  public:
    struct Notification {
        std::string kind;  // "focus", "selection", "selection removed", "children changed"; the
                           // event's number for others
        std::string role;  // of what it is about, as in AccessibleNode
        std::string name;
        friend bool operator==(const Notification&, const Notification&) = default;
    };
    AccessibilityRecorder();
    ~AccessibilityRecorder();
    AccessibilityRecorder(const AccessibilityRecorder&) = delete;
    AccessibilityRecorder& operator=(const AccessibilityRecorder&) = delete;

    // The toolkit is connected to a reader's bus: notifications are recorded.
    bool Listening() const;

    // The notifications about lists and their rows since the last call, after the waiting
    // events have been handled.
    std::vector<Notification> TakeListNotifications();
};

// A list in a top-level window of its own; owns the window.
class StandaloneListBox {
  public:
    StandaloneListBox(int width, int height, const ListBoxStyle& style = {});
    ~StandaloneListBox();
    StandaloneListBox(const StandaloneListBox&) = delete;
    StandaloneListBox& operator=(const StandaloneListBox&) = delete;

    ListBox Handle() const { return m_handle; }

  private:
    struct Window;
    std::unique_ptr<Window> m_window;
    ListBox m_handle;
};

}  // namespace platform::test
