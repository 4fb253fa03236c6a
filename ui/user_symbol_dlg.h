// The user-defined symbols: lists them, stores the formula just calculated under a new name, and
// renames and deletes symbols. Every change goes to the store at once.
#pragma once

#include <string>
#include <string_view>

#include "controls/column_list_box.h"
#include "platform/dialog.h"
#include "platform/frame_window.h"

namespace ui {

class CVdApp;

class CUserSymbolDlg {
  public:
    CUserSymbolDlg(CVdApp& app, platform::FrameWindow& owner);

    int DoModal();
    // The dialog template the dialog is built from.
    static const platform::DialogTemplate& Template();
    platform::Dialog& Window() { return m_dialog; }

    controls::CSymbolListBox m_symbolList;
    // The formula a new symbol stands for; with none, symbols can only be renamed and deleted.
    std::string m_formula;
    std::string m_name;
    int m_count = 0;

  private:
    void OnInitDialog();
    // The Add button, which is the dialog's OK command.
    void OnOK();
    void OnRename();
    void OnDelete();
    void OnCloseButton();

    // The selected row; -1 when there is none, which the user is told unless the list is empty.
    int SelectedRow(std::string_view noSelection);
    void ListStoredSymbols();
    void ReportUnstoredChange(std::string_view otherwise);
    void ShowCount();
    void Refuse(std::string_view message);

    CVdApp& m_app;
    platform::Dialog m_dialog;
};

}  // namespace ui
