#include "ui/user_symbol_dlg.h"

#include <string_view>
#include <vector>

#include "settings/user_symbol_store.h"
#include "ui/rename_symbol_dlg.h"
#include "ui/resource_ids.h"
#include "ui/vd_app.h"

namespace ui {
namespace {

// The names of the templates: ControlKind, the control styles, kNoControlId and the button IDs.
using namespace platform;

// The two messages differ in the case of one letter, so merging them would change what the user
// reads.
constexpr std::string_view kNoRowToRename = "No User-Defined Symbol selected !";
constexpr std::string_view kNoRowToDelete = "No User-Defined Symbol Selected !";

// Rename and Delete start disabled, and ShowCount enables them once there are rows to work on.
constexpr platform::ControlTemplate kControls[] = {
    {kNoControlId, ControlKind::Static, "Formula:", kStyleNone, 6, 7, 38, 8},
    {IDC_SYMBOL_FORMULA, ControlKind::Edit, "", kReadOnly | kBorder | kAutoHScroll, 46, 5, 130, 12},
    {kNoControlId, ControlKind::Static, "&Name:", kStyleNone, 6, 23, 38, 8},
    {IDC_SYMBOL_NAME, ControlKind::Edit, "", kTabStop | kBorder | kAutoHScroll, 46, 21, 130, 12},
    {kNoControlId, ControlKind::BlackFrame, "", kStyleNone, 5, 38, 177, 1},
    // Enter adds.
    {platform::kIdOk, ControlKind::PushButton, "&Add", kTabStop | kDefaultButton, 9, 44, 40, 14},
    {IDC_SYMBOL_RENAME, ControlKind::PushButton, "&Rename", kTabStop | kDisabled, 51, 44, 40, 14},
    {IDC_SYMBOL_DELETE, ControlKind::PushButton, "&Delete", kTabStop | kDisabled, 93, 44, 40, 14},
    {kNoControlId, ControlKind::Static, "entries:", kAlignRight, 135, 47, 28, 8},
    {IDC_SYMBOL_COUNT, ControlKind::Static, "", kStyleNone, 169, 47, 15, 8},
    {IDC_SYMBOL_LIST, ControlKind::ListBox, "",
     kTabStop | kOwnerDrawFixed | kHasStrings | kSorted | kNotify | kNoIntegralHeight | kBorder |
         kVScroll,
     9, 62, 170, 50},
    {IDC_SYMBOL_CLOSE, ControlKind::PushButton, "&Close", kTabStop, 68, 117, 50, 14},
};

constexpr platform::DialogTemplate kUserSymbols{"USER-DEFINED SYMBOLS",
                                                187,
                                                135,
                                                "MS Sans Serif",
                                                8,
                                                platform::kDialogCaption | platform::kDialogCentred,
                                                kControls};

// Name and formula.
constexpr controls::ColumnDef kSymbolColumns[] = {{20, controls::kColumnLeft},
                                                  {100, controls::kColumnLeft}};

// Row("Ph", "C6H5") gives "Ph|C6H5". The first bar is the split point, so a bar inside a name
// would cut the name short, while one inside a formula comes back intact.
std::string Row(std::string_view name, std::string_view formula) {
    std::string row(name);
    row += '|';
    row += formula;
    return row;
}

// The name before the row's first separator, the formula after it.
std::string_view NameOf(std::string_view row) {
    // Without a bar, find gives npos and the whole row counts as the name. The view points into
    // row's text, which has to outlive it.
    return row.substr(0, row.find('|'));
}
std::string_view FormulaOf(std::string_view row) {
    const std::size_t bar = row.find('|');
    // A row that ends with its bar is fine too: for "Ph|" the bar is at 2, and substr(3) starts
    // exactly at the end and gives an empty view.
    return bar == std::string_view::npos ? std::string_view() : row.substr(bar + 1);
}

}  // namespace

const platform::DialogTemplate& CUserSymbolDlg::Template() {
    return kUserSymbols;
}

CUserSymbolDlg::CUserSymbolDlg(CVdApp& app, platform::FrameWindow& owner)
    : m_app(app), m_dialog(kUserSymbols, &owner) {
    using platform::Notification;
    m_dialog.SetInitHandler([this] { OnInitDialog(); });
    // Add owns the OK command, so closing needs an ID and a handler of its own.
    m_dialog.SetNotifyHandler(platform::kIdOk, Notification::Clicked, [this] { OnOK(); });
    m_dialog.SetNotifyHandler(IDC_SYMBOL_RENAME, Notification::Clicked, [this] { OnRename(); });
    m_dialog.SetNotifyHandler(IDC_SYMBOL_DELETE, Notification::Clicked, [this] { OnDelete(); });
    m_dialog.SetNotifyHandler(IDC_SYMBOL_CLOSE, Notification::Clicked, [this] { OnCloseButton(); });
}

int CUserSymbolDlg::DoModal() {
    return m_dialog.DoModal();
}

void CUserSymbolDlg::OnInitDialog() {
    m_dialog.SetText(IDC_SYMBOL_FORMULA, m_formula);
    m_dialog.SetText(IDC_SYMBOL_NAME, m_name);
    // Attaching comes first, because the columns and rows below go to the control through
    // m_symbolList.
    m_symbolList.Attach(m_dialog.GetListBox(IDC_SYMBOL_LIST));
    m_symbolList.SetColumns(std::size(kSymbolColumns), kSymbolColumns);

    ListStoredSymbols();
    m_dialog.SetFocus(IDC_SYMBOL_NAME);
    // Without a formula there is nothing to add, so the focus moves from the name field, now
    // disabled, to the list. ShowCount leaves these two controls alone, so they stay disabled
    // until the dialog closes.
    if (m_formula.empty()) {
        m_dialog.Enable(platform::kIdOk, false);
        m_dialog.Enable(IDC_SYMBOL_NAME, false);
        m_dialog.SetFocus(IDC_SYMBOL_LIST);
    }
}

void CUserSymbolDlg::ListStoredSymbols() {
    // Rows and count start from nothing, because ReportUnstoredChange calls this on a list that is
    // already filled.
    m_symbolList.ResetContent();
    m_count = 0;
    for (const settings::UserSymbol& symbol : m_app.UserSymbols().ReadUserSymbols()) {
        m_symbolList.AddString(Row(symbol.name, symbol.formula).c_str());
        ++m_count;
    }
    ShowCount();
}

// A change that did not reach the file is said, and the list then shows what the file holds
// instead of what the user asked for.
void CUserSymbolDlg::ReportUnstoredChange(std::string_view otherwise) {
    const std::optional<files::Failure>& failure = m_app.UserSymbols().LastWriteFailure();
    // A recorded file failure takes precedence over the caller's text, which is used only when
    // there is none.
    Refuse(failure ? failure->Message() : std::string(otherwise));
    ListStoredSymbols();
}

void CUserSymbolDlg::ShowCount() {
    m_dialog.SetText(IDC_SYMBOL_COUNT, std::to_string(m_count));
    // Deleting the last row takes m_count from 1 to 0, and both buttons go grey.
    m_dialog.Enable(IDC_SYMBOL_RENAME, m_count != 0);
    m_dialog.Enable(IDC_SYMBOL_DELETE, m_count != 0);
}

void CUserSymbolDlg::Refuse(std::string_view message) {
    m_app.Platform().MessageBox(message);
}

void CUserSymbolDlg::OnOK() {
    if (m_count >= settings::kUserSymbolSlots) {
        Refuse(settings::kMaxSymbolsMessage);
        return;
    }
    const std::string name = m_dialog.GetText(IDC_SYMBOL_NAME, kMaxNameText);
    std::vector<std::string> existing;
    for (int i = 0; i < m_symbolList.GetCount(); ++i)
        existing.emplace_back(NameOf(m_symbolList.GetList().GetText(i)));
    if (auto refusal = settings::UserSymbolStore::CheckSymbolName(name, existing)) {
        Refuse(*refusal);
        return;
    }
    if (!m_app.UserSymbols().AddUserSymbol(name, m_formula)) {
        // Without a failure of the file, another copy of the program stored the name or took
        // the last free slots meanwhile.
        const bool stored = !m_app.UserSymbols().FindUserSymbol(name).empty();
        ReportUnstoredChange(stored ? settings::kSymbolNameExistsMessage
                                    : settings::kMaxSymbolsMessage);
        return;
    }
    m_symbolList.AddString(Row(name, m_formula).c_str());
    ++m_count;
    ShowCount();
}

int CUserSymbolDlg::SelectedRow(std::string_view noSelection) {
    // With the list empty the buttons are disabled, and nothing is said.
    if (m_count == 0)
        return -1;
    const int selected = m_symbolList.GetCurSel();
    if (selected < 0)
        Refuse(noSelection);
    // A negative index passes through to the callers, which test for less than 0 and then stop
    // without another message.
    return selected;
}

void CUserSymbolDlg::OnRename() {
    const int selected = SelectedRow(kNoRowToRename);
    if (selected < 0)
        return;
    // This is a separate copy, because the list's row is deleted before FormulaOf(row) is needed
    // for its replacement.
    const std::string row = m_symbolList.GetList().GetText(selected);
    const std::string oldName(NameOf(row));
    CRenameSymbolDlg rename(m_app, m_dialog);
    rename.m_oldName = oldName;
    rename.m_newName.clear();
    if (rename.DoModal() != platform::kIdOk)
        return;
    if (!m_app.UserSymbols().RenameUserSymbol(oldName, rename.m_newName)) {
        ReportUnstoredChange({});
        return;
    }
    // The row keeps its place until the list is filled again, wherever the new name sorts.
    m_symbolList.DeleteString(selected);
    // One row goes and one comes, so m_count and the buttons need no update. The formula is
    // carried over from the old row, as only the name changes.
    m_symbolList.InsertString(selected, Row(rename.m_newName, FormulaOf(row)).c_str());
    m_symbolList.SetCurSel(selected);
}

void CUserSymbolDlg::OnDelete() {
    const int selected = SelectedRow(kNoRowToDelete);
    if (selected < 0)
        return;
    const std::string row = m_symbolList.GetList().GetText(selected);
    // The store goes first, so the row disappears only when the symbol was really deleted.
    if (!m_app.UserSymbols().DeleteUserSymbol(NameOf(row))) {
        ReportUnstoredChange({});
        return;
    }
    m_symbolList.DeleteString(selected);
    --m_count;
    // This has to follow the decrement, since it shows m_count and sets the buttons by it.
    ShowCount();
}

void CUserSymbolDlg::OnCloseButton() {
    // OnOK leaves the dialog open, so this is the handler that ends it. The result is kIdOk
    // whether or not anything was changed, and m_name takes whatever stands in the field, even a
    // name that was never added.
    m_formula = m_dialog.GetText(IDC_SYMBOL_FORMULA);
    m_name = m_dialog.GetText(IDC_SYMBOL_NAME);
    m_dialog.EndDialog(platform::kIdOk);
}

}  // namespace ui
