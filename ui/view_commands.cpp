// The view's commands that work on the shown state without calculating: clearing the formula,
// deleting the history and copying the results as text.
#include <algorithm>
#include <string>

#include "platform/clipboard.h"
#include "ui/resource_ids.h"
#include "ui/vd_view.h"

namespace ui {
namespace {

constexpr const char* kLineEnd = "\r\n";

}  // namespace

void CVdView::OnClearFormula() {
    m_form->SetText(IDC_FORMULA, "");
    m_form->SetText(IDC_MASS, "");
    m_form->Enable(IDC_DISPLAY, false);
    m_resultList.ResetContent();
    m_bCanCalculate = m_bCanClear = m_bResultsPresent = m_bIsotopePresent = 0;
    m_szFormula.clear();
    m_szResultFormula.clear();
}

void CVdView::OnDeleteHistory() {
    OnClearFormula();
    m_form->ComboResetContent(IDC_FORMULA);
    m_bHistoryPresent = 0;
}

void CVdView::OnCopyResults() {
    const bool isotopes =
        m_form->GetCheckedRadioButton(IDC_MASSPERCENT, IDC_ISOTOPE) == IDC_ISOTOPE;
    std::string text = "Formula: " + m_szResultFormula + kLineEnd;
    text += isotopes ? "Mass No.: " : "Mol Mass: ";
    text += m_form->GetText(IDC_MASS) + kLineEnd;
    // Both headings are 21 characters long.
    text += isotopes ? "Isotope Distribution:" : "Mass Percent:        ";
    text += kLineEnd;
    platform::ListBox& list = m_resultList.GetList();
    for (int row = 0; row < list.GetCount(); ++row) {
        std::string line = list.GetText(row);
        std::replace(line.begin(), line.end(), '|', ' ');
        text += line + kLineEnd;
    }
    // The text is offered as it stands, without the terminating NUL of a Windows text block:
    // a pasting program here would get the NUL as a character of its own.
    platform::SetClipboardText(text);
}

}  // namespace ui
