#include "ui/vd_view.h"

#include <new>
#include <string>

#include "ui/form_template.h"
#include "ui/isotope_diagram_dlg.h"
#include "ui/main_frame.h"
#include "ui/resource_ids.h"
#include "ui/user_symbol_dlg.h"
#include "ui/vd_app.h"

namespace ui {
namespace {

constexpr const char* kOptionsSection = "Options";
constexpr const char* kHistorySection = "History";
constexpr const char* kMassOrIsotopeKey = "MassOrIsotope";
constexpr const char* kExactMassKey = "ExactMass";
constexpr const char* kGridKey = "Grid";

// Element, count and percent; or mass number, intensity and percent.
constexpr controls::ColumnDef kResultColumns[] = {{5, 0}, {7, 0}, {8, 1}};

std::string HistoryKey(int index) {
    return std::to_string(index);
}

}  // namespace

CVdView::CVdView(CVdApp& app, CMainFrame& frame) : m_app(app), m_frame(frame) {}

CVdView::~CVdView() = default;

bool CVdView::Create() {
    m_form = std::make_unique<platform::FormView>(m_frame.Window(), MainFormTemplate());
    m_form->SetDestroyHandler([this] { OnDestroy(); });
    m_frame.Window().Commands().Add(ID_OPTIONS_USERSYMBOLS, [this] { OnUserSymbols(); });
    // Allocated once for the whole run, so that no calculation allocates; without them the view
    // cannot be made.
    m_pIsotopeTables.reset(new (std::nothrow) engine::IsotopeTables{});
    RegisterDiagramCommand();
    return m_pIsotopeTables != nullptr;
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

    m_bCanCalculate = m_bHistoryPresent = m_bCanClear = m_bResultsPresent = m_bIsotopePresent = 0;
    m_dMass = 0;
    m_szFormula.clear();
    m_szResultFormula.clear();

    LoadHistory();
    LoadCalcMode();
    m_bCalculating = 0;
    m_bStopRequested = 0;
    LoadExactMass();
}

void CVdView::LoadHistory() {
    for (int i = 0; i < kHistoryEntries; ++i) {
        std::string entry = m_app.GetProfileString(kHistorySection, HistoryKey(i), "");
        if (entry.empty())
            continue;
        // Only what the formula field can read back whole goes into its list.
        if (entry.size() > kMaxFormulaText)
            entry.resize(kMaxFormulaText);
        m_form->ComboAddString(IDC_FORMULA, entry);
        m_bHistoryPresent = 1;
    }
}

void CVdView::LoadCalcMode() {
    const int mode = m_app.GetProfileInt(kOptionsSection, kMassOrIsotopeKey, IDC_MASSPERCENT);
    m_form->CheckRadioButton(IDC_MASSPERCENT, IDC_ISOTOPE, mode);
    platform::FrameWindow& frame = m_frame.Window();
    if (mode == IDC_MASSPERCENT) {
        frame.CheckMenuItem(ID_OPTIONS_MASSPERCENT, true);
        m_bMassPercent = 1;
    } else {
        frame.CheckMenuItem(ID_OPTIONS_ISOTOPE, true);
        m_form->Enable(IDC_EXACT, false);
        m_bMassPercent = 0;
        m_form->SetText(IDC_MASS_LABEL, "Mass No.");
    }
}

void CVdView::LoadExactMass() {
    const bool exact = m_app.GetProfileInt(kOptionsSection, kExactMassKey, 0) != 0;
    m_form->SetCheck(IDC_EXACT, exact);
    m_frame.Window().CheckMenuItem(ID_OPTIONS_EXACTMASS, exact);
}

void CVdView::OnUserSymbols() {
    CUserSymbolDlg dlg(m_app, m_frame.Window());
    // The formula after the user-defined symbols in it were replaced, as it was calculated.
    dlg.m_formula = m_bResultsPresent ? m_szResultFormula : std::string();
    // Whatever happened there counts from the next calculation on; the results stay.
    dlg.DoModal();
}

void CVdView::OnDestroy() {
    m_app.WriteProfileInt(kOptionsSection, kMassOrIsotopeKey,
                          m_form->GetCheckedRadioButton(IDC_MASSPERCENT, IDC_ISOTOPE));
    const int count = m_form->ComboGetCount(IDC_FORMULA);
    for (int i = 0; i < kHistoryEntries; ++i) {
        const std::string entry =
            i < count ? m_form->ComboGetLBText(IDC_FORMULA, i) : std::string();
        m_app.WriteProfileString(kHistorySection, HistoryKey(i), entry);
    }
    m_pIsotopeTables.reset();
}

void CVdView::RegisterDiagramCommand() {
    m_frame.Window().Commands().Add(
        ID_COMMANDS_DISPLAYISOTOPE, [this] { OnDisplayIsotope(); },
        [this] { return m_bIsotopePresent != 0; });
}

void CVdView::OnDisplayIsotope() {
    CIsotopeDiagramDlg dlg(m_app.Platform(), &m_frame.Window());
    const engine::IsotopeResult result = engine::ResultOf(*m_pIsotopeTables);
    int drawable = 0;
    for (std::size_t slot = 0; slot < kDiagramSlots; ++slot) {
        dlg.m_nIntensity[slot] = result.intensities[slot];
        dlg.m_nMass[slot] = result.masses[slot];
        if (result.intensities[slot] == -1)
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
