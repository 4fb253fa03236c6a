// The hints: the program's only user documentation, on what a formula may contain, with examples.
#pragma once

#include "platform/dialog.h"
#include "platform/frame_window.h"

namespace ui {

class CHintsDlg {
  public:
    explicit CHintsDlg(platform::FrameWindow& owner);

    int DoModal();
    // The dialog template the dialog is built from.
    static const platform::DialogTemplate& Template();
    platform::Dialog& Window() { return m_dialog; }

  private:
    platform::Dialog m_dialog;
};

}  // namespace ui
