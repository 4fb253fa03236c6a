#include "ui/vd_view.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/calculation_pipeline.h"
#include "engine/formula_text.h"
#include "ui/form_template.h"
#include "ui/isotope_diagram_dlg.h"
#include "ui/main_frame.h"
#include "ui/profile_keys.h"
#include "ui/resource_ids.h"
#include "ui/user_symbol_dlg.h"
#include "ui/vd_app.h"

namespace ui {

// The profile stores the mode as the control ID of its radio button.
static_assert(static_cast<int>(engine::CalcMode::MassPercent) == IDC_MASSPERCENT &&
              static_cast<int>(engine::CalcMode::IsotopeDistribution) == IDC_ISOTOPE);

namespace {

// Element, count and percent; or mass number, intensity and percent.
constexpr controls::ColumnDef kResultColumns[] = {
    {5, controls::kColumnLeft}, {7, controls::kColumnLeft}, {8, controls::kColumnRight}};

std::string HistoryKey(int index) {
    return std::to_string(index);
}

// What the formula field makes of a character as it enters: the line break or tab that a copied
// cell or line brings becomes a blank, and what documents put into formulas (subscript digits,
// middle dots, no-break spaces) becomes what it stands for.
char FieldCharacter(char32_t character) {
    if (character == U'\t' || character == U'\n' || character == U'\r')
        return ' ';
    return engine::PastedCharacter(character);
}

}  // namespace

CVdView::CVdView(CVdApp& app, CMainFrame& frame) : m_app(app), m_frame(frame) {}

CVdView::~CVdView() = default;

bool CVdView::Create() {
    m_form = std::make_unique<platform::FormView>(m_frame.Window(), MainFormTemplate());
    m_form->SetDestroyHandler([this] { OnDestroy(); });
    // Allocated once for the whole run, so that no calculation allocates; without them the view
    // cannot be made.
    m_pFormulaTables.reset(new (std::nothrow) engine::FormulaTables{});
    m_pIsotopeTables.reset(new (std::nothrow) engine::IsotopeTables{});
    if (!m_pFormulaTables || !m_pIsotopeTables)
        return false;
    RegisterCommands();
    ConnectControls();
    return true;
}

void CVdView::RegisterCommands() {
    // Each command's rule reads one flag of the view; none is the same as always enabled.
    struct CommandRow {
        int id;
        void (CVdView::*handler)();
        bool CVdView::*enabledBy;
    };
    const CommandRow rows[] = {
        {ID_COMMANDS_CLEAR, &CVdView::OnClearFormula, &CVdView::m_bCanClear},
        {ID_COMMANDS_DELETEHISTORY, &CVdView::OnDeleteHistory, &CVdView::m_bHistoryPresent},
        {ID_COMMANDS_CALCULATE, &CVdView::OnCalculate, &CVdView::m_bCanCalculate},
        {ID_COMMANDS_DISPLAYISOTOPE, &CVdView::OnDisplayIsotope, &CVdView::m_bIsotopePresent},
        {ID_COMMANDS_COPY, &CVdView::OnCopyResults, &CVdView::m_bResultsPresent},
        {ID_OPTIONS_EXACTMASS, &CVdView::OnExactMass, &CVdView::m_bMassPercent},
        {ID_OPTIONS_MASSPERCENT, &CVdView::OnMassPercent, nullptr},
        {ID_OPTIONS_ISOTOPE, &CVdView::OnIsotopeDistribution, nullptr},
        {ID_OPTIONS_USERSYMBOLS, &CVdView::OnUserSymbols, &CVdView::m_bResultsPresent},
    };
    platform::CommandRouter& commands = m_frame.Window().Commands();
    for (const CommandRow& row : rows) {
        // A command that was posted before a calculation began may be delivered by the
        // calculation's own message pump: it must not start a second calculation inside the
        // first, nor change the tables the first is filling.
        commands.Add(
            row.id, [this, h = row.handler] { (this->*h)(); },
            [this, flag = row.enabledBy] { return !m_bCalculating && (!flag || this->*flag); });
    }
}

void CVdView::ConnectControls() {
    using platform::Notification;
    platform::FormView& form = *m_form;
    platform::FrameWindow& frame = m_frame.Window();
    // What the field shows is what is calculated: it takes no more than a calculation reads.
    form.LimitText(IDC_FORMULA, static_cast<int>(kMaxFormulaText));
    form.ReplaceTypedCharacters(IDC_FORMULA, FieldCharacter);
    form.SetNotifyHandler(IDC_FORMULA, Notification::EditChange, [this] { OnFormulaEdited(); });
    form.SetNotifyHandler(IDC_FORMULA, Notification::SelChange, [this] { OnHistorySelected(); });
    struct Post {
        int control;
        int command;
    };
    constexpr Post posts[] = {{IDC_EXACT, ID_OPTIONS_EXACTMASS},
                              {IDC_MASSPERCENT, ID_OPTIONS_MASSPERCENT},
                              {IDC_ISOTOPE, ID_OPTIONS_ISOTOPE}};
    for (const Post& p : posts) {
        form.SetNotifyHandler(p.control, Notification::Clicked,
                              [&frame, command = p.command] { frame.PostCommand(command); });
    }
    form.SetNotifyHandler(IDC_DISPLAY, Notification::Clicked, [this] { OnDisplayClicked(); });
}

void CVdView::DoDataExchange() {
    // The result list is bound to its control at the first exchange only.
    if (m_bListAttached)
        return;
    m_resultList.Attach(m_form->GetListBox(IDC_RESULTLIST));
    m_bListAttached = true;
}

void CVdView::OnInitialUpdate() {
    DoDataExchange();
    // The frame's client area becomes exactly the form; the frame fixes that size when it is
    // first shown.
    m_frame.Window().SetClientSize(m_form->ClientSize());
    m_resultList.SetColumns(std::size(kResultColumns), kResultColumns);

    m_bCanCalculate = m_bHistoryPresent = m_bCanClear = m_bResultsPresent = m_bIsotopePresent =
        false;
    m_dMass = 0;
    m_szFormula.clear();
    m_szResultFormula.clear();

    LoadHistory();
    LoadCalcMode();
    m_bCalculating = false;
    m_bStopRequested = false;
    LoadExactMass();
}

void CVdView::LoadHistory() {
    std::vector<std::string> history;
    for (int i = 0; i < kHistoryEntries; ++i) {
        std::string entry = m_app.GetProfileString(kHistorySection, HistoryKey(i), "");
        if (entry.empty())
            continue;
        // Only what the formula field can read back whole goes into its list.
        if (entry.size() > kMaxFormulaText)
            entry.resize(kMaxFormulaText);
        history.push_back(std::move(entry));
    }
    m_form->SetComboList(IDC_FORMULA, history);
    m_bHistoryPresent = !history.empty();
}

void CVdView::LoadCalcMode() {
    const int mode = m_app.GetProfileInt(kOptionsSection, kMassOrIsotopeKey, IDC_MASSPERCENT);
    m_form->CheckRadioButton(IDC_MASSPERCENT, IDC_ISOTOPE, mode);
    platform::FrameWindow& frame = m_frame.Window();
    if (mode == IDC_MASSPERCENT) {
        frame.CheckMenuItem(ID_OPTIONS_MASSPERCENT, true);
        m_bMassPercent = true;
    } else {
        frame.CheckMenuItem(ID_OPTIONS_ISOTOPE, true);
        m_form->Enable(IDC_EXACT, false);
        m_bMassPercent = false;
        m_form->SetText(IDC_MASS_LABEL, "Mass No.");
    }
}

void CVdView::LoadExactMass() {
    const bool exact = m_app.GetProfileInt(kOptionsSection, kExactMassKey, 0) != 0;
    m_form->SetCheck(IDC_EXACT, exact);
    m_frame.Window().CheckMenuItem(ID_OPTIONS_EXACTMASS, exact);
}

void CVdView::ClearShownResults() {
    m_form->SetText(IDC_MASS, "");
    m_form->Enable(IDC_DISPLAY, false);
    m_resultList.ResetContent();
    m_bResultsPresent = false;
    m_bIsotopePresent = false;
}

void CVdView::OnFormulaEdited() {
    ClearShownResults();
    const std::string text = m_form->GetText(IDC_FORMULA, kMaxFormulaText);
    m_bCanClear = m_bCanCalculate = !text.empty();
    if (text.empty()) {
        m_szFormula.clear();
        m_szResultFormula.clear();
    }
}

void CVdView::OnHistorySelected() {
    ClearShownResults();
    m_bCanClear = m_bCanCalculate = true;
    // Posted, so that it reads the field once it shows the picked entry.
    m_frame.Window().PostCommand(ID_COMMANDS_CALCULATE);
}

void CVdView::OnDisplayClicked() {
    if (m_bCalculating)
        StopCalculation();
    else
        m_frame.Window().PostCommand(ID_COMMANDS_DISPLAYISOTOPE);
}

void CVdView::StopCalculation() {
    if (m_bCalculating)
        m_bStopRequested = true;
}

engine::CalcMode CVdView::SelectedCalcMode() const {
    return m_form->GetCheckedRadioButton(IDC_MASSPERCENT, IDC_ISOTOPE) == IDC_ISOTOPE
               ? engine::CalcMode::IsotopeDistribution
               : engine::CalcMode::MassPercent;
}

void CVdView::SwitchCalcMode(engine::CalcMode mode) {
    const bool massPercent = mode == engine::CalcMode::MassPercent;
    platform::FrameWindow& frame = m_frame.Window();
    m_form->Enable(IDC_DISPLAY, false);
    m_form->CheckRadioButton(IDC_MASSPERCENT, IDC_ISOTOPE,
                             massPercent ? IDC_MASSPERCENT : IDC_ISOTOPE);
    m_form->SetText(IDC_MASS_LABEL, massPercent ? "Mol Mass" : "Mass No.");
    m_form->Enable(IDC_EXACT, massPercent);
    frame.CheckMenuItem(ID_OPTIONS_MASSPERCENT, massPercent);
    frame.CheckMenuItem(ID_OPTIONS_ISOTOPE, !massPercent);
    m_bMassPercent = massPercent;
    if (m_bCanCalculate)
        frame.PostCommand(ID_COMMANDS_CALCULATE);
}

void CVdView::OnMassPercent() {
    // The last distribution is no longer the one that the Display command would show.
    m_bIsotopePresent = false;
    SwitchCalcMode(engine::CalcMode::MassPercent);
}

void CVdView::OnIsotopeDistribution() {
    SwitchCalcMode(engine::CalcMode::IsotopeDistribution);
}

void CVdView::OnExactMass() {
    // The box does not mark itself when clicked (no kAutoCheck in its template): the click comes
    // here as the menu item does, and the mark is set below.
    const bool exact = !m_form->GetCheck(IDC_EXACT);
    m_frame.Window().CheckMenuItem(ID_OPTIONS_EXACTMASS, exact);
    m_form->SetCheck(IDC_EXACT, exact);
    m_app.WriteProfileInt(kOptionsSection, kExactMassKey, exact ? 1 : 0);
    // The shown mass changes its decimals without a new calculation; the command is only
    // enabled in mass percent mode, whose format this is.
    if (m_bResultsPresent)
        m_form->SetText(IDC_MASS,
                        engine::FormatMass(engine::CalcMode::MassPercent, exact, m_dMass, 0));
}

void CVdView::OnUserSymbols() {
    CUserSymbolDlg dlg(m_app, m_frame.Window());
    // The formula after the user-defined symbols in it were replaced, as it was calculated.
    dlg.m_formula = m_bResultsPresent ? m_szResultFormula : std::string();
    // Whatever happened there counts from the next calculation on; the results stay.
    dlg.DoModal();
}

void CVdView::OnDestroy() {
    WriteState();
    m_pIsotopeTables.reset();
    m_pFormulaTables.reset();
}

void CVdView::WriteState() {
    m_app.WriteProfileInt(kOptionsSection, kMassOrIsotopeKey,
                          m_form->GetCheckedRadioButton(IDC_MASSPERCENT, IDC_ISOTOPE));
    const std::vector<std::string> history = m_form->GetComboList(IDC_FORMULA);
    for (int i = 0; i < kHistoryEntries; ++i) {
        const std::size_t slot = static_cast<std::size_t>(i);
        m_app.WriteProfileString(kHistorySection, HistoryKey(i),
                                 slot < history.size() ? history[slot] : std::string());
    }
}

void CVdView::OnDisplayIsotope() {
    CIsotopeDiagramDlg dlg(m_app.Platform(), &m_frame.Window());
    const engine::IsotopeResult result = engine::ResultOf(*m_pIsotopeTables);
    int drawable = 0;
    for (std::size_t slot = 0; slot < kDiagramSlots; ++slot) {
        dlg.m_nIntensity[slot] = result.intensities[slot];
        dlg.m_nMass[slot] = result.masses[slot];
        if (result.intensities[slot] == engine::PeakEndMarker)
            break;
        if (result.intensities[slot] > 0)
            ++drawable;
    }
    dlg.m_strFormula = m_szResultFormula;
    if (drawable == 0)
        return;
    dlg.m_bGrid = m_app.GetProfileInt(kOptionsSection, kGridKey, 1);
    dlg.DoModal();
    // Whichever way the dialog was closed, its grid follows every click.
    m_app.WriteProfileInt(kOptionsSection, kGridKey, dlg.m_bGrid);
}

}  // namespace ui
