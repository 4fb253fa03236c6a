// The view's commands that work on the shown state without calculating: clearing the formula,
// deleting the history and copying the results as text.
#include <string>
#include <vector>

#include "engine/results_text.h"
#include "platform/clipboard.h"
#include "ui/resource_ids.h"
#include "ui/vd_view.h"

namespace ui {

void CVdView::OnClearFormula() {
    m_form->SetText(IDC_FORMULA, "");
    ClearShownResults();
    m_bCanCalculate = m_bCanClear = false;
    m_szFormula.clear();
    m_szResultFormula.clear();
}

void CVdView::OnDeleteHistory() {
    OnClearFormula();
    m_form->SetComboList(IDC_FORMULA, {});
    m_bHistoryPresent = false;
}

void CVdView::OnCopyResults() {
    const engine::CalcMode mode = SelectedCalcMode();
    platform::ListBox& list = m_resultList.GetList();
    std::vector<std::string> rows;
    for (int row = 0; row < list.GetCount(); ++row)
        rows.push_back(list.GetText(row));
    // The text is offered as it stands, without the terminating NUL of a Windows text block:
    // a pasting program here would get the NUL as a character of its own.
    platform::SetClipboardText(
        engine::ResultsText(m_szResultFormula, mode, m_form->GetText(IDC_MASS), rows, "\r\n"));
}

}  // namespace ui
