#include "ui/isotope_diagram_dlg.h"

#include <iterator>

#include "diagram/diagram_render.h"
#include "diagram/metafile_writer.h"
#include "diagram/plot_writer.h"
#include "engine/isotope_limits.h"
#include "platform/application.h"
#include "platform/prompts.h"
#include "ui/diagram_screen.h"
#include "ui/resource_ids.h"

// The diagram takes the engine's peak tables as they are.
static_assert(diagram::MaxSlots == static_cast<std::size_t>(engine::MaxPeaks) &&
              diagram::EndMarker == engine::PeakEndMarker);

namespace ui {
namespace {

// The names of the templates: ControlKind, the control styles, kNoControlId and the button IDs.
using namespace platform;

// The hidden border at x = 266 is a marker: its left edge sets the width of the narrowed dialog.
// Side panel controls must start to the right of it, and the Show/Hide button must stay to the
// left, or the panel could not be opened again. That button has no text here because
// ApplyPanelState sets it.
constexpr platform::ControlTemplate kControls[] = {
    {IDC_DIAGRAM_FRAME, ControlKind::BlackFrame, "", kStyleNone, 3, 5, 260, 113},
    {kIdOk, ControlKind::PushButton, "&Close", kTabStop | kDefaultButton, 6, 123, 45, 14},
    {IDC_PLOTFILE, ControlKind::PushButton, "&Plotfile...", kTabStop, 70, 123, 45, 14},
    {IDC_METAFILE, ControlKind::PushButton, "&Metafile...", kTabStop, 120, 123, 45, 14},
    {IDC_GRID, ControlKind::CheckBox, "&Grid", kTabStop | kAutoCheck, 179, 125, 31, 10},
    {IDC_SHOWHIDE, ControlKind::PushButton, "", kTabStop, 217, 123, 45, 14},
    {IDC_PANEL_BORDER, ControlKind::BlackFrame, "", kHidden, 266, 0, 2, 140},
    {IDC_DIAGRAM_FORMULA, ControlKind::Edit, "", kTabStop | kReadOnly | kBorder | kAutoHScroll, 269,
     5, 67, 13},
    {IDC_PEAKLIST, ControlKind::ListBox, "",
     kTabStop | kOwnerDrawFixed | kHasStrings | kSorted | kNotify | kNoIntegralHeight | kVScroll |
         kBorder,
     269, 23, 67, 95},
    {IDC_ENTRIES, ControlKind::Static, "", kAlignRight, 273, 125, 32, 8},
    {IDC_ENTRIES_LABEL, ControlKind::Static, "entries", kStyleNone, 308, 125, 29, 8},
};

constexpr platform::DialogTemplate kDiagramTemplate{
    "ISOTOPE DISTRIBUTION DIAGRAM", 340,      140, "MS Sans Serif", 8,
    platform::kDialogCaption,       kControls};

// Mass number and relative intensity, six average characters each.
constexpr controls::ColumnDef kPeakColumns[] = {{6, controls::kColumnLeft},
                                                {6, controls::kColumnLeft}};

// The filter is a list of label and pattern pairs separated by bars, with a double bar at the end;
// semicolons join several patterns in one entry.
const platform::SaveAsRequest kPlotfileRequest{
    .title = "Choose Plotfilename",
    .filter = "Plotfiles (*.hgl;*.hpg;*.plt)|*.hgl;*.hpg;*.plt |All Files (*.*)|*.*||",
    .initialName = "*.hgl;*.hpg;*.plt",
    .defaultExtension = "HGL;HPG;PLT",
};

const platform::SaveAsRequest kMetafileRequest{
    .title = "Choose Metafilename",
    .filter = "Metafiles (*.wmf)|*.wmf|All Files (*.*)|*.*||",
    .initialName = "*.wmf",
    .defaultExtension = "WMF",
};

// The comparisons are strict, so rectangles that only touch do not intersect: a control starting
// at 400 lies outside a client area 400 wide.
bool Intersects(const platform::Rect& a, const platform::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

const platform::DialogTemplate& CIsotopeDiagramDlg::Template() {
    return kDiagramTemplate;
}

// All zeros means not measured yet, which is what ApplyPanelState tests for.
platform::Rect CIsotopeDiagramDlg::s_rcFull{};
platform::Rect CIsotopeDiagramDlg::s_rcNarrow{};

CIsotopeDiagramDlg::CIsotopeDiagramDlg(platform::Application& app, platform::FrameWindow* pParent)
    : m_app(app), m_dialog(kDiagramTemplate, pParent) {
    m_dialog.SetInitHandler([this] { OnInitDialog(); });
    m_dialog.SetPaintHandler([this](platform::Surface& dc) { OnPaint(dc); });
    // The member pointer is captured by value, since the parameter is gone by the time a click
    // arrives.
    const auto onClick = [this](int id, void (CIsotopeDiagramDlg::*handler)()) {
        m_dialog.SetNotifyHandler(id, platform::Notification::Clicked,
                                  [this, handler] { (this->*handler)(); });
    };
    onClick(platform::kIdOk, &CIsotopeDiagramDlg::OnOK);
    onClick(IDC_SHOWHIDE, &CIsotopeDiagramDlg::OnShowHide);
    onClick(IDC_PLOTFILE, &CIsotopeDiagramDlg::OnPlotfile);
    onClick(IDC_GRID, &CIsotopeDiagramDlg::OnGrid);
    onClick(IDC_METAFILE, &CIsotopeDiagramDlg::OnMetafile);
}

CIsotopeDiagramDlg::~CIsotopeDiagramDlg() = default;

int CIsotopeDiagramDlg::DoModal() {
    return m_dialog.DoModal();
}

void CIsotopeDiagramDlg::DoDataExchange(bool saveAndValidate) {
    // This runs at the start and again on Close; the flag keeps the list from being attached
    // twice.
    if (!m_bListAttached) {
        m_peakList.Attach(m_dialog.GetListBox(IDC_PEAKLIST));
        m_bListAttached = true;
    }
    if (saveAndValidate) {
        m_strFormula = m_dialog.GetText(IDC_DIAGRAM_FORMULA);
        m_bGrid = m_dialog.GetCheck(IDC_GRID) ? 1 : 0;
    } else {
        m_dialog.SetText(IDC_DIAGRAM_FORMULA, m_strFormula);
        m_dialog.SetCheck(IDC_GRID, m_bGrid != 0);
    }
}

bool CIsotopeDiagramDlg::OnInitDialog() {
    DoDataExchange(false);
    // What a screen reader says of the picture: the title that its files carry.
    m_dialog.SetText(IDC_DIAGRAM_FRAME, diagram::DiagramTitle(m_strFormula));
    m_dialog.CenterWindow();
    m_peakList.SetColumns(std::size(kPeakColumns), kPeakColumns);

    m_nEntries = 0;
    for (std::size_t slot = 0; slot < kDiagramSlots && m_nIntensity[slot] != engine::PeakEndMarker;
         ++slot) {
        // Peaks below half a percent of the largest have intensity 0 and no row.
        if (m_nIntensity[slot] > 0) {
            const std::string row =
                std::to_string(m_nMass[slot]) + "|" + std::to_string(m_nIntensity[slot]) + "|";
            m_peakList.AddString(row.c_str());
            ++m_nEntries;
        }
    }
    m_dialog.SetText(IDC_ENTRIES, std::to_string(m_nEntries));

    m_bPanelShown = false;
    ApplyPanelState();
    return true;
}

void CIsotopeDiagramDlg::ApplyPanelState() {
    if (s_rcFull == platform::Rect{}) {
        s_rcFull = m_dialog.GetScreenRect();
        s_rcNarrow = s_rcFull;
        s_rcNarrow.right = s_rcFull.left + m_dialog.ControlRect(IDC_PANEL_BORDER).left;
    }
    const platform::Rect& size = m_bPanelShown ? s_rcFull : s_rcNarrow;
    m_dialog.SetClientSize({size.Width(), size.Height()});
    m_dialog.SetText(IDC_SHOWHIDE, m_bPanelShown ? "&Hide <<" : "&Show >>");
    // What the narrowed dialog cuts off cannot be reached with the keyboard either, nor found by
    // a screen reader.
    const platform::Rect client{0, 0, size.Width(), size.Height()};
    for (const platform::ControlTemplate& control : kControls) {
        const bool inside = Intersects(m_dialog.ControlRect(control.id), client);
        m_dialog.Enable(control.id, inside);
        if (!(control.style & platform::kHidden))
            m_dialog.Show(control.id, inside);
    }
}

void CIsotopeDiagramDlg::OnShowHide() {
    m_bPanelShown = !m_bPanelShown;
    ApplyPanelState();
}

void CIsotopeDiagramDlg::OnGrid() {
    // Flips the member without reading the box, which checks itself through kAutoCheck. Both start
    // from the same value in DoDataExchange and so stay in step; a stored 5 goes to 0, then to 1.
    m_bGrid = m_bGrid ? 0 : 1;
    m_dialog.Invalidate();
}

void CIsotopeDiagramDlg::OnPlotfile() {
    // The next paint pass writes the file, as it has the surface on which the label metrics are
    // measured.
    m_bPlotPending = true;
    m_dialog.Invalidate();
}

void CIsotopeDiagramDlg::OnMetafile() {
    m_bMetafilePending = true;
    m_dialog.Invalidate();
}

void CIsotopeDiagramDlg::OnOK() {
    // Must run before the dialog ends, while the controls can still be read; the opener then finds
    // the grid state in m_bGrid.
    DoDataExchange(true);
    m_dialog.EndDialog(platform::kIdOk);
}

// An empty result means no name was given, and OnPaint then drops the request.
std::optional<std::string> CIsotopeDiagramDlg::AskPlotfileName() {
    return m_app.GetPrompts().AskSaveAs(kPlotfileRequest);
}

std::optional<std::string> CIsotopeDiagramDlg::AskMetafileName() {
    return m_app.GetPrompts().AskSaveAs(kMetafileRequest);
}

void CIsotopeDiagramDlg::OnPaint(platform::Surface& dc) {
    // Without any rows nothing is drawn and no name is asked for, but a pending export is still
    // cleared below.
    if (m_nEntries > 0) {
        // Declared outside the blocks that fill them, because the renderer gets pointers to them
        // and their failure messages are read after it returns.
        std::optional<diagram::PlotWriter> plot;
        std::optional<diagram::MetafileWriter> metafile;
        if (m_bPlotPending) {
            if (std::optional<std::string> path = AskPlotfileName())
                plot.emplace(std::move(*path));
            else
                m_bPlotPending = false;
        }
        if (m_bMetafilePending) {
            if (std::optional<std::string> path = AskMetafileName())
                metafile.emplace(std::move(*path));
            else
                m_bMetafilePending = false;
        }
        CDiagramScreen screen(dc, m_dialog.ControlRect(IDC_DIAGRAM_FRAME));
        const diagram::DiagramInput input{
            .peaks = {.masses = m_nMass, .intensities = m_nIntensity},
            .grid = m_bGrid != 0,
            .formula = m_strFormula,
            .metrics = diagram::MeasureLabelMetrics(screen),
        };
        const diagram::RenderOutcome outcome =
            diagram::RenderDiagram(input, {.screen = &screen,
                                           .plot = plot ? &*plot : nullptr,
                                           .metafile = metafile ? &*metafile : nullptr});
        // A writer that fails leaves the path as it was; the user is told which file it was.
        if (outcome.plot == diagram::ExportOutcome::Failed)
            m_app.MessageBox(plot->WriteFailure()->Message());
        // Checked apart from the plot file, so one pass can report both failures.
        if (outcome.metafile == diagram::ExportOutcome::Failed)
            m_app.MessageBox(metafile->WriteFailure()->Message());
    }
    // Cleared whether or not the export succeeded, so that a later repaint does not ask for the
    // names again.
    m_bPlotPending = false;
    m_bMetafilePending = false;
}

}  // namespace ui
