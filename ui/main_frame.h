// The program's only top-level window: fixed size, stored position, and the Stay On Top and
// Save Position options.
#pragma once

#include <memory>

#include "platform/frame_window.h"

namespace ui {

class CVdApp;

class CMainFrame {
  public:
    explicit CMainFrame(CVdApp& app);
    ~CMainFrame();

    // Creates the window with its menu, shortcuts, icon and title.
    bool Create();
    // The first showing: position and options from the profile.
    void ActivateFrame();

    void OnStayOnTop();
    void OnSavePosition();

    platform::FrameWindow& Window() const { return *m_window; }

    // Integers, not truth values: any number but 0 in the profile counts as on, and is written
    // back as it was read unless the user changes the option.
    int m_bStayOnTop = 0;
    int m_bSavePosition = 0;
    platform::Rect m_rcFixed{};

    // The place and the options that the window keeps from one run to the next.
    void WriteOptions();

  private:
    // The creation parameters of the framework's frame style that this window changes.
    struct CreateStruct {
        bool maximizeBox = true;
    };

    void PreCreateWindow(CreateStruct& cs);
    // The window's smallest and largest size, pinned to the fixed size once it is known; the
    // toolkit keeps them, so ActivateFrame sets them once.
    void OnGetMinMaxInfo();
    void OnDestroy();

    CVdApp& m_app;
    std::unique_ptr<platform::FrameWindow> m_window;
};

}  // namespace ui
