// The main form view: the formula field with its history, the mass field, the CalcMode and Exact
// options, the result list, the Display button and the progress line, and the state that
// enables the commands. Three files implement it: ui/vd_view.cpp (the form, its controls, the
// modes and the dialogs it opens), ui/calculate_command.cpp (Calculate) and ui/view_commands.cpp
// (Clear, Delete History, Copy).
#pragma once

#include <memory>
#include <string>

#include "controls/column_list_box.h"
#include "engine/calculation_pipeline.h"
#include "engine/isotope_distribution.h"
#include "platform/form_view.h"

namespace ui {

class CVdApp;
class CMainFrame;

// Formulas and history entries are at most this long.
inline constexpr std::size_t kMaxFormulaText = 255;
inline constexpr int kHistoryEntries = 50;

class CVdView {
  public:
    CVdView(CVdApp& app, CMainFrame& frame);
    ~CVdView();

    // The form as the frame's client, and the work tables of the formula reading and of the
    // isotope engine; false when the tables cannot be allocated.
    bool Create();
    void OnInitialUpdate();

    // Opens the user-defined symbols dialog with the formula of the shown results.
    void OnUserSymbols();

    platform::FormView& Form() const { return *m_form; }
    // The work tables of the formula reading and of the isotope engine; gone once the window is
    // destroyed.
    engine::FormulaTables* FormulaWorkTables() const { return m_pFormulaTables.get(); }
    engine::IsotopeTables* IsotopeWorkTables() const { return m_pIsotopeTables.get(); }

    // Display Isotope Distribution: the last isotope distribution in its diagram dialog.
    void OnDisplayIsotope();

    controls::CResultListBox m_resultList;
    double m_dMass = 0;
    bool m_bCanCalculate = false;
    bool m_bCanClear = false;
    bool m_bHistoryPresent = false;
    bool m_bResultsPresent = false;
    bool m_bIsotopePresent = false;
    bool m_bMassPercent = false;
    bool m_bStopRequested = false;
    bool m_bCalculating = false;
    std::string m_szFormula;
    std::string m_szResultFormula;

    // Commands of the view (the menu, the shortcuts and the posts of the form's controls).
    void OnCalculate();
    void OnClearFormula();
    void OnDeleteHistory();
    void OnCopyResults();
    void OnExactMass();
    void OnMassPercent();
    void OnIsotopeDistribution();
    // What STOP does while a calculation runs; nothing at other times.
    void StopCalculation();

    // The mode and the formula history, which the view keeps from one run to the next.
    void WriteState();

  private:
    void RegisterCommands();
    void ConnectControls();
    // Notifications of the form's controls.
    void OnFormulaEdited();
    void OnHistorySelected();
    void OnDisplayClicked();

    // The CalcMode that the radio buttons show.
    engine::CalcMode SelectedCalcMode() const;
    // The form and the menu show the mode, and a formula that can be calculated is calculated in
    // it.
    void SwitchCalcMode(engine::CalcMode mode);

    // The Calculate command's steps.
    void LockInterface();
    void UnlockInterface();
    void ApplyHistoryRule(const std::string& formula);
    // Mass field, Display button and result list as an edit of the formula leaves them, with no
    // results left for Copy, User-Defined Symbols and Display to work on.
    void ClearShownResults();

    void DoDataExchange();
    void LoadHistory();
    void LoadCalcMode();
    void LoadExactMass();
    void OnDestroy();

    CVdApp& m_app;
    CMainFrame& m_frame;
    std::unique_ptr<platform::FormView> m_form;
    std::unique_ptr<engine::FormulaTables> m_pFormulaTables;
    std::unique_ptr<engine::IsotopeTables> m_pIsotopeTables;
    bool m_bListAttached = false;
};

}  // namespace ui
