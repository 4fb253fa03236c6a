// The program's top-level window: title, menu bar with check marks, keyboard shortcuts, commands
// by ID, placement, topmost state, a size that can be fixed, and the form that fills it.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/accelerator.h"
#include "platform/command_router.h"
#include "platform/menu.h"
#include "platform/surface.h"

namespace platform {

class Application;
class FormView;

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

class FrameWindow {
  public:
    struct Impl;
    explicit FrameWindow(Application& app);
    ~FrameWindow();
    FrameWindow(const FrameWindow&) = delete;
    FrameWindow& operator=(const FrameWindow&) = delete;

    Application& App() const;

    // Window style; only counts before the first showing.
    void SetTitle(std::string_view title);
    std::string Title() const;
    void SetMaximizeBox(bool present);
    bool HasMaximizeBox() const;
    // The program's icon, compiled into the program.
    void SetProgramIcon();
    bool HasIcon() const;

    // The menu bar. Check marks belong to the items of this menu and are kept while a temporary
    // bar replaces it.
    void SetMenu(MenuBar bar);
    void ReplaceMenu(MenuBar temporary);
    void RestoreMenu();
    bool IsMenuReplaced() const;
    std::vector<MenuTitle> MenuTitles() const;
    MenuItemState GetMenuItemState(int id) const;
    void CheckMenuItem(int id, bool checked);
    bool IsMenuItemChecked(int id) const;
    // Opens the drop-down menu at this index of the bar as the user does and enables or greys its
    // items by their rules; `show` puts it on the screen, otherwise only the rules are applied.
    void DropDownMenu(int index, bool show = false);
    // The item as the user picks it from its menu: refused when greyed, else executed.
    bool ChooseMenuItem(int id);

    void SetAccelerators(std::span<const Accelerator> table);
    CommandRouter& Commands();
    // Runs the command now, if its rule allows it.
    bool ExecuteCommand(int id);
    // Runs the command after the current notification has been handled, if its rule still allows
    // it then.
    void PostCommand(int id);

    // The Close item of the window's system menu; while it is greyed, closing is refused.
    void EnableClose(bool enable);
    bool IsCloseEnabled() const;

    // Screen rectangles of the whole window, decorations included.
    Rect GetWindowRect() const;
    // The rectangle the window has, or will have when restored from an icon.
    Rect GetNormalRect() const;
    // As the window system's placement does, a rectangle wholly off every screen is moved into
    // the work area of the nearest one.
    void SetNormalRect(const Rect& rect);
    // The part of the window's screen that windows may cover (without panels and task bars).
    Rect GetWorkArea() const;
    // Makes the client area exactly this size (before the size is fixed).
    void SetClientSize(Size size);
    Size GetClientSize() const;
    // The window's size from now on: the user and the program can no longer change it.
    void FixSize(Size windowSize);
    // As the user dragging the sizing border.
    void Resize(Size windowSize);

    // Keeps the window above all others, or not, without moving or sizing it.
    void SetTopmost(bool topmost);
    bool IsTopmost() const;

    void Show();
    bool IsVisible() const;

    // As the user closing the window: destroys it unless Close is greyed.
    void Close();
    bool IsDestroyed() const;
    void SetDestroyHandler(std::function<void()> handler);

    Impl& impl() const { return *m_impl; }

  private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
