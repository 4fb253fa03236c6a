// The Calculate Formula command: one calculation from the formula field to the mass field and
// the result list, with the window locked and the Display button standing in as STOP.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/calculation_pipeline.h"
#include "ui/main_frame.h"
#include "ui/main_menu.h"
#include "ui/resource_ids.h"
#include "ui/vd_app.h"
#include "ui/vd_view.h"

namespace ui {
namespace {

// The controls that stay disabled while a calculation runs; the Display button is not among
// them, as it is the STOP button then.
constexpr int kLockedControls[] = {IDC_FORMULA, IDC_MASS,       IDC_EXACT,         IDC_MASSPERCENT,
                                   IDC_ISOTOPE, IDC_RESULTLIST, IDC_FORMULA_LABEL, IDC_MASS_LABEL};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

void CVdView::OnCalculate() {
    platform::FormView& form = *m_form;
    platform::Application& app = m_app.Platform();

    m_bCalculating = true;
    form.SetText(IDC_MASS, "");
    form.SetText(IDC_PROGRESS, "");
    m_resultList.ResetContent();
    m_bResultsPresent = false;
    m_bStopRequested = false;
    m_bIsotopePresent = false;
    m_szFormula = form.GetText(IDC_FORMULA, kMaxFormulaText);
    LockInterface();
    // Said of results that stand, once the form is unlocked.
    std::string notice;

    const settings::UserSymbolStore store = m_app.UserSymbols();
    const engine::FormulaReading reading =
        engine::ReadFormula(*m_pFormulaTables, m_szFormula,
                            [&](std::string_view name) { return store.FindUserSymbol(name); });
    m_szResultFormula = reading.resultFormula;

    if (reading.outcome != engine::ReadOutcome::Read) {
        form.Enable(IDC_DISPLAY, false);
        app.MessageBox(engine::FailureMessage(reading));
    } else {
        m_dMass = reading.molarMass;
        const engine::CalcMode mode = SelectedCalcMode();
        // Shown at once, while an isotope distribution may still take a while.
        form.SetText(IDC_MASS, engine::FormatMass(mode, form.GetCheck(IDC_EXACT), reading.molarMass,
                                                  reading.massNumber));

        const engine::ResultListing listing = engine::ListResults(
            mode, reading.molarMass, *m_pFormulaTables, *m_pIsotopeTables,
            [this] { return m_bStopRequested; },
            [&form](int32_t level, int32_t nuclei) {
                char text[32];
                std::snprintf(text, sizeof text, "%d / %d", static_cast<int>(level),
                              static_cast<int>(nuclei));
                form.SetText(IDC_PROGRESS, text);
            },
            [this](const engine::ResultRow& row) { m_resultList.AddString(row.text.data()); },
            [&app] { app.PumpMessages(); });

        // The button was enabled as STOP (LockInterface); a distribution keeps it enabled, and it
        // reads Display again once the interface is unlocked.
        if (mode == engine::CalcMode::MassPercent)
            form.Enable(IDC_DISPLAY, false);
        else if (listing.finishingRan)
            m_bIsotopePresent = true;
        if (listing.outcome == engine::ListOutcome::Incomplete) {
            notice = engine::FailureMessage(listing);
        } else if (listing.outcome != engine::ListOutcome::Done) {
            form.Enable(IDC_DISPLAY, false);
            app.MessageBox(engine::FailureMessage(listing));
        }
        ApplyHistoryRule(m_szFormula);
        m_bHistoryPresent = true;
        m_bCanClear = true;
        m_bResultsPresent = true;
    }

    UnlockInterface();
    m_bStopRequested = false;
    m_bCalculating = false;
    if (!notice.empty())
        app.MessageBox(notice);
    form.SetFocus(IDC_FORMULA);
}

void CVdView::LockInterface() {
    platform::FrameWindow& frame = m_frame.Window();
    frame.EnableClose(false);
    frame.ReplaceMenu(LockedMenu());
    for (int id : kLockedControls)
        m_form->Enable(id, false);
    m_form->SetText(IDC_DISPLAY, "&STOP!");
    m_form->Enable(IDC_DISPLAY, true);
}

void CVdView::UnlockInterface() {
    platform::FrameWindow& frame = m_frame.Window();
    frame.EnableClose(true);
    frame.RestoreMenu();
    for (int id : kLockedControls)
        m_form->Enable(id, true);
    m_form->Enable(IDC_EXACT,
                   m_form->GetCheckedRadioButton(IDC_MASSPERCENT, IDC_ISOTOPE) == IDC_MASSPERCENT);
    // Enabled or not as the calculation left it.
    m_form->SetText(IDC_DISPLAY, "&Display");
}

void CVdView::ApplyHistoryRule(const std::string& formula) {
    std::vector<std::string> history = m_form->GetComboList(IDC_FORMULA);
    const auto found = std::find_if(history.begin(), history.end(), [&](const std::string& entry) {
        return EqualIgnoringCase(entry, formula);
    });
    // A formula already there moves to the top and is shown selected; a new one pushes the
    // oldest entry out of a full list.
    const bool known = found != history.end();
    if (known)
        history.erase(found);
    else if (history.size() >= static_cast<std::size_t>(kHistoryEntries))
        history.pop_back();
    history.insert(history.begin(), formula);
    m_form->SetComboList(IDC_FORMULA, history);
    if (known)
        m_form->SelectComboEntry(IDC_FORMULA, 0);
}

}  // namespace ui
