// The isotope distribution diagram: the peaks of the last calculation as bars, the formula and a
// list of the peaks in a side panel that can be shown or hidden, a grid, and the exports to an
// HPGL plot file and a placeable metafile, which the paint pass writes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "controls/column_list_box.h"
#include "engine/isotope_limits.h"
#include "platform/dialog.h"

namespace platform {
class Application;
class FrameWindow;
}  // namespace platform

namespace ui {

// One per slot of the engine's peak table; the opener copies the slots up to the end marker.
inline constexpr std::size_t kDiagramSlots = engine::MaxPeaks;

class CIsotopeDiagramDlg {
  public:
    // `app` asks for the file names and reports write failures; the dialog is centred over
    // `pParent`, or over the screen without one.
    CIsotopeDiagramDlg(platform::Application& app, platform::FrameWindow* pParent);
    ~CIsotopeDiagramDlg();
    CIsotopeDiagramDlg(const CIsotopeDiagramDlg&) = delete;
    CIsotopeDiagramDlg& operator=(const CIsotopeDiagramDlg&) = delete;

    int DoModal();
    // The dialog template the dialog is built from.
    static const platform::DialogTemplate& Template();
    platform::Dialog& Window() { return m_dialog; }

    bool OnInitDialog();
    void OnPaint(platform::Surface& dc);
    void OnShowHide();
    void OnPlotfile();
    void OnGrid();
    void OnMetafile();

    controls::CPeakListBox m_peakList;
    std::string m_strFormula;
    // An integer as the profile holds it: any number but 0 is on. The dialog sets 0 or 1 only
    // when the Grid box is clicked or the dialog is closed with Close.
    int m_bGrid = 0;
    // Filled by the opener, slot by slot, each closed by engine::PeakEndMarker.
    std::array<std::int32_t, kDiagramSlots> m_nIntensity{};
    std::array<std::int32_t, kDiagramSlots> m_nMass{};
    std::int32_t m_nEntries = 0;
    bool m_bPanelShown = false;
    bool m_bPlotPending = false;
    bool m_bMetafilePending = false;

    // The dialog's full size and the size without the side panel, measured the first time the
    // panel state is applied in this run and kept for every later dialog.
    static platform::Rect s_rcFull;
    static platform::Rect s_rcNarrow;

  private:
    void DoDataExchange(bool saveAndValidate);
    void OnOK();
    void ApplyPanelState();
    std::optional<std::string> AskPlotfileName();
    std::optional<std::string> AskMetafileName();

    platform::Application& m_app;
    platform::Dialog m_dialog;
    bool m_bListAttached = false;
};

}  // namespace ui
