// The About box: the program's name and version, its picture, and how to reach the author.
#pragma once

#include "platform/bitmap_button.h"
#include "platform/dialog.h"
#include "platform/frame_window.h"

namespace ui {

class CAboutDlg {
  public:
    explicit CAboutDlg(platform::FrameWindow& owner);

    int DoModal();
    // The dialog template the dialog is built from.
    static const platform::DialogTemplate& Template();
    platform::Dialog& Window() { return m_dialog; }

  private:
    void OnInitDialog();
    // The picture closes the box as OK does.
    void OnPicture();

    platform::Dialog m_dialog;
    platform::BitmapButton m_button;
};

}  // namespace ui
