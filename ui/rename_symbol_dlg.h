// Asks for a new name of a user-defined symbol and accepts only one that the store's name rules
// allow; the caller writes it to the store.
#pragma once

#include <string>

#include "platform/dialog.h"

namespace ui {

class CVdApp;

// The longest text a name field of the symbol dialogs hands over; longer names fail the length
// rule anyway.
inline constexpr std::size_t kMaxNameText = 255;

class CRenameSymbolDlg {
  public:
    CRenameSymbolDlg(CVdApp& app, platform::Dialog& owner);

    // kIdOk when m_newName holds an acceptable new name.
    int DoModal();
    // The dialog template the dialog is built from.
    static const platform::DialogTemplate& Template();
    platform::Dialog& Window() { return m_dialog; }

    std::string m_newName;
    std::string m_oldName;

  private:
    void OnInitDialog();
    void OnOK();

    CVdApp& m_app;
    platform::Dialog m_dialog;
};

}  // namespace ui
