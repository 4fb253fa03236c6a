/*
 * Prompts for the new name of one symbol. The caller fills m_oldName and m_newName before DoModal,
 * and the init handler copies them into the fields. OK checks the typed name against the stored
 * ones, then copies both fields back and ends the dialog. Nothing is written to the store here.
 */
#include "ui/rename_symbol_dlg.h"

#include <vector>

#include "ui/resource_ids.h"
#include "ui/vd_app.h"

namespace ui {
namespace {

// The names of the templates: ControlKind, the control styles, kNoControlId and the button IDs.
using namespace platform;

constexpr platform::ControlTemplate kControls[] = {
    {kNoControlId, ControlKind::Static, "Old Name:", kStyleNone, 15, 12, 50, 8},
    {IDC_RENAME_OLDNAME, ControlKind::Edit, "", kReadOnly | kBorder | kAutoHScroll, 67, 10, 100,
     13},
    {kNoControlId, ControlKind::Static, "&New Name:", kStyleNone, 15, 30, 50, 8},
    {IDC_RENAME_NEWNAME, ControlKind::Edit, "", kTabStop | kBorder | kAutoHScroll, 67, 28, 100, 13},
    {platform::kIdOk, ControlKind::PushButton, "&OK", kTabStop | kDefaultButton, 32, 51, 50, 14},
    {platform::kIdCancel, ControlKind::PushButton, "&Cancel", kTabStop, 108, 51, 50, 14},
};

constexpr platform::DialogTemplate kRenameSymbol{
    "RENAME USER-DEFINED SYMBOL",
    187,
    70,
    "MS Sans Serif",
    8,
    platform::kDialogCaption | platform::kDialogCentred,
    kControls};

}  // namespace

const platform::DialogTemplate& CRenameSymbolDlg::Template() {
    return kRenameSymbol;
}

CRenameSymbolDlg::CRenameSymbolDlg(CVdApp& app, platform::Dialog& owner)
    : m_app(app), m_dialog(kRenameSymbol, owner) {
    // The handlers capture this, so the object has to stay in place for as long as m_dialog can
    // call them.
    m_dialog.SetInitHandler([this] { OnInitDialog(); });
    m_dialog.SetNotifyHandler(platform::kIdOk, platform::Notification::Clicked, [this] { OnOK(); });
}

int CRenameSymbolDlg::DoModal() {
    return m_dialog.DoModal();
}

void CRenameSymbolDlg::OnInitDialog() {
    m_dialog.SetText(IDC_RENAME_NEWNAME, m_newName);
    m_dialog.SetText(IDC_RENAME_OLDNAME, m_oldName);
    // The old name is read-only and has no tab stop, so typing starts in the field that can
    // change.
    m_dialog.SetFocus(IDC_RENAME_NEWNAME);
}

void CRenameSymbolDlg::OnOK() {
    const std::string name = m_dialog.GetText(IDC_RENAME_NEWNAME, kMaxNameText);
    // Compared with the store as it is now, where the old name still stands.
    std::vector<std::string> existing;
    for (settings::UserSymbol& symbol : m_app.UserSymbols().ReadUserSymbols())
        existing.push_back(std::move(symbol.name));
    if (auto refusal = settings::UserSymbolStore::CheckSymbolName(name, existing)) {
        m_app.Platform().MessageBox(*refusal);
        // Returning without EndDialog keeps the dialog open with the typed text, so the user can
        // correct it.
        return;
    }
    // The members change only after the name has passed, so on any result but kIdOk they still
    // hold what the caller set.
    m_newName = m_dialog.GetText(IDC_RENAME_NEWNAME);
    m_oldName = m_dialog.GetText(IDC_RENAME_OLDNAME);
    m_dialog.EndDialog(platform::kIdOk);
}

}  // namespace ui
