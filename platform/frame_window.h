// The program's top-level window: title, menu bar with check marks, keyboard shortcuts, commands
// by ID, placement, topmost state, a size that can be fixed, and the form that fills it. What only
// tests read of it is in platform/testing/.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_router.h"
#include "platform/menu.h"
#include "platform/surface.h"

namespace platform {

class Application;
class FormView;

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
    void SetMaximizeBox(bool present);
    // The program's icon, compiled into the program.
    void SetProgramIcon();

    // The menu bar. Check marks belong to the items of this menu and are kept while a temporary
    // bar replaces it.
    void SetMenu(MenuBar bar);
    void ReplaceMenu(MenuBar temporary);
    void RestoreMenu();
    void CheckMenuItem(int id, bool checked);
    bool IsMenuItemChecked(int id) const;

    // The shortcuts come before the keys of the focused control and are off while the
    // application pumps messages.
    void SetAccelerators(std::span<const Accelerator> table);
    CommandRouter& Commands();
    // Runs the command after the current notification has been handled, if its rule still allows
    // it then.
    void PostCommand(int id);

    // The Close item of the window's system menu; while it is greyed, closing is refused.
    void EnableClose(bool enable);

    // Screen rectangles of the whole window, decorations included.
    Rect GetWindowRect() const;
    // The rectangle the window has, or will have when restored from an icon.
    Rect GetNormalRect() const;
    // As the window system's placement does, a rectangle wholly off every screen is moved into
    // the work area of the nearest one.
    void SetNormalRect(const Rect& rect);
    // Makes the client area exactly this size (before the size is fixed).
    void SetClientSize(Size size);
    // The window's size from now on: the user and the program can no longer change it.
    void FixSize(Size windowSize);

    // Keeps the window above all others, or not, without moving or sizing it.
    void SetTopmost(bool topmost);
    // False where the window system keeps the places and the stacking of windows to itself, as
    // Wayland does: a window there can neither learn nor choose where it stands, nor stay above
    // the others.
    bool CanPlaceItself() const;

    void Show();

    // As the user closing the window: destroys it unless Close is greyed.
    void Close();
    bool IsDestroyed() const;
    void SetDestroyHandler(std::function<void()> handler);

    Impl& impl() const { return *m_impl; }

  private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
