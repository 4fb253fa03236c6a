// The isotope diagram dialog: opened by Display Isotope Distribution with the last distribution,
// its side panel and Grid option, the paint pass on the screen, and the two exports, whose files
// must be those the export writes for the same figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "diagram/diagram_files.h"
#include "dialog_script.h"
#include "engine/calculation_pipeline.h"
#include "platform/dialog.h"
#include "platform/testing/gui_session.h"
#include "platform/testing/simulated_input.h"
#include "running_program.h"
#include "tests/diagram/export_fixtures.h"
#include "ui/diagram_screen.h"
#include "ui/isotope_diagram_dlg.h"
#include "ui/resource_ids.h"

namespace {

using namespace ui;
using diagram_test::TempDir;
using ui_test::RunningProgram;
using ui_test::ScratchProfile;

// Messages are recorded; each Save As takes the next answer (cancelled when none is left).
class AnsweringPrompts : public platform::Prompts {
  public:
    struct Message {
        std::string caption;
        std::string text;
    };
    std::vector<Message> messages;
    std::vector<platform::SaveAsRequest> requests;
    std::deque<std::optional<std::string>> answers;

    void ShowMessage(std::string_view caption, std::string_view text) override {
        messages.push_back({std::string(caption), std::string(text)});
    }
    std::optional<std::string> AskSaveAs(const platform::SaveAsRequest& request) override {
        requests.push_back(request);
        if (answers.empty())
            return std::nullopt;
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

constexpr const char* kCaption = "ISOTOPE DISTRIBUTION DIAGRAM";

struct Program {
    ScratchProfile profile;
    std::optional<RunningProgram> program;
    AnsweringPrompts* prompts = nullptr;

    explicit Program(const std::string& profileText = "") {
        if (!profileText.empty())
            profile.Write(profileText);
        program.emplace(profile.path);
        auto owned = std::make_unique<AnsweringPrompts>();
        prompts = owned.get();
        program->Platform().SetPrompts(std::move(owned));
    }

    CVdView& View() { return program->View(); }

    // As the Calculate command leaves the view after an isotope calculation of `formula`.
    void CalculateIsotopes(std::string_view formula) {
        const engine::FormulaReading reading = engine::ReadFormula(
            *View().FormulaWorkTables(), formula, [](std::string_view) { return std::string(); });
        ASSERT_EQ(reading.outcome, engine::ReadOutcome::Read) << formula;
        const engine::ResultListing listing = engine::ListResults(
            engine::CalcMode::IsotopeDistribution, reading.molarMass, *View().FormulaWorkTables(),
            *View().IsotopeWorkTables(), [] { return false; }, [](int32_t, int32_t) {},
            [](const engine::ResultRow&) {}, [] {});
        ASSERT_EQ(listing.outcome, engine::ListOutcome::Done) << formula;
        View().m_szResultFormula = reading.resultFormula;
        View().m_bIsotopePresent = true;
        View().m_bResultsPresent = true;
    }

    // Runs Display Isotope Distribution, which must show the dialog; `drive` gets it once it is up
    // and painted, and must close it. Says whether it was shown.
    bool Display(const std::function<void(platform::Dialog&)>& drive) {
        bool shown = false;
        {
            ui_test::DialogScript script(program->Platform());
            script.Then(kCaption, [&](platform::Dialog& dialog) {
                shown = true;
                program->Platform().PumpMessages();  // the first paint
                drive(dialog);
            });
            EXPECT_TRUE(program->Frame().Commands().Execute(ID_COMMANDS_DISPLAYISOTOPE));
        }
        return shown;
    }

    // Runs the command where it must show no dialog; one that appears fails the test.
    void DisplayShowsNothing() {
        ui_test::DialogScript script(program->Platform());
        EXPECT_TRUE(program->Frame().Commands().Execute(ID_COMMANDS_DISPLAYISOTOPE));
    }

    // Presses a button and lets the paint it asks for happen.
    void Press(platform::Dialog& dialog, int id) {
        platform::test::ClickControl(dialog, id);
        program->Platform().PumpMessages();
    }
};

std::vector<std::string> ListRows(platform::Dialog& dialog) {
    std::vector<std::string> rows;
    const platform::ListBox list = dialog.GetListBox(IDC_PEAKLIST);
    for (int i = 0; i < list.GetCount(); ++i)
        rows.push_back(list.GetText(i));
    return rows;
}

TEST(DisplayIsotope, OpensWithTheLastPeaksAndFormulaAndKeepsTheGridChoice) {
    Program p("[Options]\r\nGrid=0\r\n");
    p.CalculateIsotopes("C6H6");
    const bool shown = p.Display([&](platform::Dialog& dialog) {
        EXPECT_EQ(platform::test::Caption(dialog), "ISOTOPE DISTRIBUTION DIAGRAM");
        EXPECT_EQ(dialog.GetText(IDC_DIAGRAM_FORMULA), "C6H6");
        // A screen reader names the picture by the title of its files.
        EXPECT_EQ(platform::test::AccessibleTreeOf(dialog, IDC_DIAGRAM_FRAME).name,
                  "Isotope distribution diagram of C6H6");
        // Mass 80 and beyond have relative intensity 0: neither a row nor counted.
        EXPECT_EQ(ListRows(dialog), (std::vector<std::string>{"78|100|", "79|7|"}));
        EXPECT_EQ(dialog.GetText(IDC_ENTRIES), "2");
        EXPECT_FALSE(dialog.GetCheck(IDC_GRID));
        p.Press(dialog, IDC_GRID);
        EXPECT_TRUE(dialog.GetCheck(IDC_GRID));
        // Escape is Cancel: no exchange, yet the click is saved.
        platform::test::PressKey(dialog, "Esc");
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(p.profile.Find("Options", "Grid"), "1");

    // The choice is found again, and Close saves a change as well.
    ASSERT_TRUE(p.Display([&](platform::Dialog& dialog) {
        EXPECT_TRUE(dialog.GetCheck(IDC_GRID));
        p.Press(dialog, IDC_GRID);
        platform::test::ClickControl(dialog, platform::kIdOk);
    }));
    EXPECT_EQ(p.profile.Find("Options", "Grid"), "0");
    EXPECT_TRUE(p.prompts->messages.empty());
}

TEST(DisplayIsotope, WithoutAPeakToDrawNoDialogAndNoGridWritten) {
    Program p;
    // Flag set, but no distribution was ever computed: every slot has intensity 0.
    p.View().m_bIsotopePresent = true;
    p.DisplayShowsNothing();
    EXPECT_EQ(p.profile.Find("Options", "Grid"), std::nullopt);

    p.View().m_bIsotopePresent = false;
    EXPECT_FALSE(p.program->Frame().Commands().Execute(ID_COMMANDS_DISPLAYISOTOPE));
}

TEST(DisplayIsotope, ShowsAtMostTheFirstThousandSlotsAndStopsAtTheEndMarker) {
    Program p;
    p.CalculateIsotopes("C6H6");
    engine::IsotopeTables& tables = *p.View().IsotopeWorkTables();
    // A row past the end marker must not appear.
    tables.peakMass[6] = 200;
    tables.IsotopeChoice[6] = 50;
    ASSERT_EQ(tables.IsotopeChoice[5], -1);
    ASSERT_TRUE(p.Display([&](platform::Dialog& dialog) {
        EXPECT_EQ(ListRows(dialog), (std::vector<std::string>{"78|100|", "79|7|"}));
        dialog.EndDialog(platform::kIdCancel);
    }));
    // Every slot taken and no end marker among them: the slot after the last is not read.
    for (int32_t slot = 0; slot < engine::MaxPeaks; ++slot) {
        tables.peakMass[slot] = 1 + slot;
        tables.IsotopeChoice[slot] = 1;
    }
    tables.IsotopeChoice[engine::MaxPeaks] = 50;
    ASSERT_TRUE(p.Display([&](platform::Dialog& dialog) {
        const std::vector<std::string> rows = ListRows(dialog);
        EXPECT_EQ(rows.size(), static_cast<std::size_t>(engine::MaxPeaks));
        EXPECT_EQ(std::count(rows.begin(), rows.end(), "1000|1|"), 1);
        dialog.EndDialog(platform::kIdCancel);
    }));
}

// Away from the screen's edges, so that the dialog centred over it has room on both sides.
constexpr const char* kWindowInTheMiddle = "[Window Size]\r\nRect=0260 0180 0500 0400\r\n";

TEST(DiagramPanel, OpensNarrowLeftOfCentreAndTogglesWithTheButton) {
    Program p(kWindowInTheMiddle);
    p.CalculateIsotopes("C6H6");
    const platform::Rect owner = p.program->Frame().GetWindowRect();
    ASSERT_TRUE(p.Display([&](platform::Dialog& dialog) {
        const platform::Rect narrow = dialog.GetScreenRect();
        const int border = dialog.ControlRect(IDC_PANEL_BORDER).left;
        EXPECT_EQ(narrow.Width(), border);
        EXPECT_EQ(dialog.GetText(IDC_SHOWHIDE), "&Show >>");
        const platform::Rect full = platform::test::MapDialogRect(dialog, {0, 0, 340, 140});
        // Centred at full width, then narrowed from the right. The window's border, which the
        // toolkit learns only once the dialog is shown, may move the client area a little.
        constexpr int kBorderSlack = 4;
        EXPECT_NEAR(narrow.left, owner.left + (owner.Width() - full.right) / 2, kBorderSlack);
        for (int id : {IDC_DIAGRAM_FORMULA, IDC_PEAKLIST, IDC_ENTRIES, IDC_ENTRIES_LABEL}) {
            EXPECT_FALSE(dialog.IsEnabled(id)) << id;
            // Nor does a screen reader find it.
            EXPECT_TRUE(platform::test::AccessibleTreeOf(dialog, id).invisible) << id;
        }
        for (const platform::test::AccessibleNode& row :
             platform::test::AccessibleTreeOf(dialog, IDC_PEAKLIST).children)
            EXPECT_TRUE(row.invisible) << row.name;
        for (int id : {platform::kIdOk, IDC_PLOTFILE, IDC_METAFILE, IDC_GRID, IDC_SHOWHIDE})
            EXPECT_TRUE(dialog.IsEnabled(id)) << id;

        p.Press(dialog, IDC_SHOWHIDE);
        EXPECT_EQ(dialog.GetScreenRect().Width(), full.right);
        EXPECT_EQ(dialog.GetScreenRect().Height(), full.bottom);
        EXPECT_NEAR(dialog.GetScreenRect().left, narrow.left, kBorderSlack);
        EXPECT_EQ(dialog.GetText(IDC_SHOWHIDE), "&Hide <<");
        EXPECT_TRUE(dialog.IsEnabled(IDC_PEAKLIST));
        EXPECT_TRUE(dialog.IsEnabled(IDC_DIAGRAM_FORMULA));
        EXPECT_FALSE(platform::test::AccessibleTreeOf(dialog, IDC_PEAKLIST).invisible);
        // The panel's border is never shown.
        EXPECT_TRUE(platform::test::AccessibleTreeOf(dialog, IDC_PANEL_BORDER).invisible);

        p.Press(dialog, IDC_SHOWHIDE);
        EXPECT_EQ(dialog.GetScreenRect().Width(), border);
        EXPECT_FALSE(dialog.IsEnabled(IDC_PEAKLIST));

        // Enter on the focused button presses it, not the default "&Close".
        dialog.SetFocus(IDC_SHOWHIDE);
        platform::test::PressKey(dialog, "Return");
        EXPECT_TRUE(platform::test::IsShown(dialog));
        EXPECT_EQ(dialog.GetText(IDC_SHOWHIDE), "&Hide <<");
        dialog.EndDialog(platform::kIdOk);
    }));
}

// The dialog on its own, filled as its opener fills it.
struct BenzeneDialog {
    platform::Application& app;
    CIsotopeDiagramDlg dlg;

    explicit BenzeneDialog(platform::Application& application)
        : app(application), dlg(app, nullptr) {
        std::copy(diagram_test::BenzeneMasses.begin(), diagram_test::BenzeneMasses.end(),
                  dlg.m_nMass.begin());
        std::copy(diagram_test::BenzeneIntensities.begin(), diagram_test::BenzeneIntensities.end(),
                  dlg.m_nIntensity.begin());
        dlg.m_strFormula = "C6H6";
        dlg.m_bGrid = 1;
    }
};

// Every stroke and text in logical units, and the pen each line is drawn with.
class RecordingSurface : public platform::ImageSurface {
  public:
    using ImageSurface::ImageSurface;
    std::vector<std::string> calls;
    std::vector<platform::Pen> linePens;

    platform::Point MoveTo(int x, int y) override {
        calls.push_back("move " + std::to_string(x) + " " + std::to_string(y));
        return ImageSurface::MoveTo(x, y);
    }
    void LineTo(int x, int y) override {
        calls.push_back("line " + std::to_string(x) + " " + std::to_string(y));
        linePens.push_back(m_pen);
        ImageSurface::LineTo(x, y);
    }
    platform::Pen SelectPen(const platform::Pen& pen) override {
        m_pen = pen;
        return ImageSurface::SelectPen(pen);
    }
    void TextOut(int x, int y, std::string_view text) override {
        calls.push_back("text " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::string(text));
        ImageSurface::TextOut(x, y, text);
    }

  private:
    platform::Pen m_pen{};
};

// The export's own pass, recorded at the level of its screen interface.
class ReferenceScreen final : public diagram::ScreenSurface {
  public:
    explicit ReferenceScreen(diagram::PixelRect frame) : m_frame(frame) {}
    std::vector<std::string> calls;

    diagram::PixelRect DiagramFrame() const override { return m_frame; }
    void SetMapping(const diagram::ScreenMapping&) override {}
    void MoveTo(std::int32_t x, std::int32_t y) override {
        calls.push_back("move " + std::to_string(x) + " " + std::to_string(y));
    }
    void LineTo(std::int32_t x, std::int32_t y) override {
        calls.push_back("line " + std::to_string(x) + " " + std::to_string(y));
    }
    void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override {
        calls.push_back("text " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::string(text));
    }
    diagram::TextExtent MeasureText(std::string_view) override { return {}; }
    PenId CreatePen(diagram::PenStyle, std::int32_t, diagram::Colour) override { return 0; }
    PenId SelectPen(PenId) override { return 0; }
    void DeletePen(PenId) override {}
    void SetTransparentBackground() override {}
    void SetTextAlign(diagram::TextAlign) override {}

  private:
    diagram::PixelRect m_frame;
};

// t and s as the dialog measures them: "X" on a fresh screen surface under the diagram's mapping.
diagram::LabelMetrics MeasuredMetrics(const platform::Rect& frame) {
    platform::ImageSurface surface(1, 1);
    CDiagramScreen screen(surface, frame);
    return diagram::MeasureLabelMetrics(screen);
}

platform::Point DevicePoint(const platform::Rect& frame, int x, int y) {
    platform::ImageSurface surface(1, 1);
    CDiagramScreen screen(surface, frame);
    screen.SetMapping(
        diagram::ComputeScreenMapping({frame.left, frame.top, frame.right, frame.bottom}));
    return surface.LogicalToDevice({x, y});
}

// Centred over a main window at the left edge of the screen, the dialog would begin left of the
// screen; a window manager that obeys would leave "&Close" out of reach.
TEST(DiagramPanel, StaysWithinTheWorkAreaOfItsOwnersScreen) {
    for (const char* rect : {"0000 0010", "-020 0300", "0700 0500"}) {
        SCOPED_TRACE(rect);
        Program p(std::string("[Window Size]\r\nRect=") + rect + " 0300 0200\r\n");
        p.CalculateIsotopes("C6H6");
        const platform::Rect work = platform::test::GetWorkArea(p.program->Frame());
        const auto expectWithin = [&](const platform::Rect& r) {
            EXPECT_GE(r.left, work.left);
            EXPECT_GE(r.top, work.top);
            EXPECT_LE(r.right, work.right);
            EXPECT_LE(r.bottom, work.bottom);
        };
        ASSERT_TRUE(p.Display([&](platform::Dialog& dialog) {
            expectWithin(dialog.GetWindowRect());
            p.Press(dialog, IDC_SHOWHIDE);  // the full width, with the side panel
            expectWithin(dialog.GetWindowRect());
            dialog.EndDialog(platform::kIdOk);
        }));
    }
}

TEST(DiagramPaint, DrawsWhatTheDiagramPassDrawsWithItsPensOnTheFrame) {
    platform::Application app;
    BenzeneDialog d(app);
    CIsotopeDiagramDlg& dlg = d.dlg;
    dlg.OnInitDialog();
    const platform::Rect frame = dlg.Window().ControlRect(IDC_DIAGRAM_FRAME);
    const platform::Size client = dlg.Window().ClientSize();
    RecordingSurface surface(client.cx, client.cy);
    dlg.OnPaint(surface);

    ReferenceScreen reference({frame.left, frame.top, frame.right, frame.bottom});
    diagram::DiagramInput input = diagram_test::BenzeneInput(true);
    input.metrics = MeasuredMetrics(frame);
    diagram::RenderDiagram(input, {.screen = &reference});
    EXPECT_EQ(surface.calls, reference.calls);

    // Axes and ticks with the default pen, the two bars 6 units wide in black, the five grid
    // lines dashed in gray.
    const platform::Pen axis{};
    const platform::Pen bar{platform::PenStyle::Solid, 6, platform::kBlack};
    const platform::Pen grid{platform::PenStyle::Dash, 1, {127, 127, 127}};
    // Axes with the border of the grid, two mass ticks, six intensity ticks.
    std::vector<platform::Pen> expected(3 + 2 + 6, axis);
    expected.insert(expected.end(), 2, bar);
    expected.insert(expected.end(), 5, grid);
    EXPECT_EQ(surface.linePens, expected);

    // Bars of 100 and 7 percent at 366 and 732 units.
    EXPECT_EQ(platform::test::PixelAt(surface, DevicePoint(frame, 366, 50).x,
                                      DevicePoint(frame, 366, 50).y),
              platform::kBlack);
    EXPECT_EQ(platform::test::PixelAt(surface, DevicePoint(frame, 732, 3).x,
                                      DevicePoint(frame, 732, 3).y),
              platform::kBlack);
    EXPECT_NE(platform::test::PixelAt(surface, DevicePoint(frame, 732, 50).x,
                                      DevicePoint(frame, 732, 50).y),
              platform::kBlack);
}

TEST(DiagramPaint, TheShownDialogShowsTheBarsAndRepaintsWithoutTheGrid) {
    platform::Application app;
    BenzeneDialog d(app);
    CIsotopeDiagramDlg& dlg = d.dlg;
    platform::Dialog& window = dlg.Window();
    window.SetShownHandler([&] {
        app.PumpMessages();
        const platform::Rect frame = window.ControlRect(IDC_DIAGRAM_FRAME);
        const platform::Point bar = DevicePoint(frame, 366, 50);
        EXPECT_EQ(platform::test::PixelAt(window, bar), platform::kBlack);
        // The grid line at 60 percent crosses the empty middle of the axis in gray.
        const platform::Point gridLine = DevicePoint(frame, 200, 60);
        const platform::Color gray{127, 127, 127};
        auto grayNear = [&] {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = 0; dx < 24; ++dx) {
                    if (platform::test::PixelAt(window, {gridLine.x + dx, gridLine.y + dy}) == gray)
                        return true;
                }
            }
            return false;
        };
        EXPECT_TRUE(grayNear());
        platform::test::ClickControl(window, IDC_GRID);
        app.PumpMessages();
        EXPECT_EQ(dlg.m_bGrid, 0);
        EXPECT_FALSE(grayNear());
        EXPECT_EQ(platform::test::PixelAt(window, bar), platform::kBlack);
        window.EndDialog(platform::kIdOk);
    });
    dlg.DoModal();
    EXPECT_EQ(dlg.m_bGrid, 0);
}

TEST(DiagramPaint, OnADarkDesktopTheDiagramTakesTheDialogsTextColour) {
    platform::Application app;
    const platform::test::DarkPalette dark;
    BenzeneDialog d(app);
    platform::Dialog& window = d.dlg.Window();
    window.SetShownHandler([&] {
        app.PumpMessages();
        const platform::Rect frame = window.ControlRect(IDC_DIAGRAM_FRAME);
        // A bar and the intensity axis, not in the black of the files.
        EXPECT_EQ(platform::test::PixelAt(window, DevicePoint(frame, 366, 50)),
                  platform::test::DarkPalette::kText);
        EXPECT_EQ(platform::test::PixelAt(window, DevicePoint(frame, 0, 50)),
                  platform::test::DarkPalette::kText);
        window.EndDialog(platform::kIdOk);
    });
    d.dlg.DoModal();
}

TEST(DiagramPaint, WithNoRowsDrawsNothingAndDropsPendingExportsWithoutAsking) {
    platform::Application app;
    auto owned = std::make_unique<AnsweringPrompts>();
    AnsweringPrompts& prompts = *owned;
    app.SetPrompts(std::move(owned));
    CIsotopeDiagramDlg dlg(app, nullptr);
    dlg.m_nIntensity[0] = -1;
    dlg.m_nMass[0] = -1;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_nEntries, 0);
    dlg.m_bPlotPending = dlg.m_bMetafilePending = true;
    RecordingSurface surface(100, 100);
    dlg.OnPaint(surface);
    EXPECT_TRUE(surface.calls.empty());
    EXPECT_TRUE(prompts.requests.empty());
    EXPECT_FALSE(dlg.m_bPlotPending);
    EXPECT_FALSE(dlg.m_bMetafilePending);
}

// The files the export writes for C6H6 with the t and s of this screen.
struct ExpectedFiles {
    std::string plot;
    std::string metafile;
};

ExpectedFiles ExportedBenzene(const platform::Rect& frame, bool grid) {
    TempDir dir;
    diagram::DiagramInput input = diagram_test::BenzeneInput(grid);
    input.metrics = MeasuredMetrics(frame);
    const diagram::DiagramFilesOutcome outcome = diagram::WriteDiagramFiles(
        input, {.plotPath = dir.File("c6h6.hgl"), .metafilePath = dir.File("c6h6.wmf")});
    EXPECT_TRUE(outcome.errors.empty());
    return {diagram_test::ReadFile(dir.File("c6h6.hgl")),
            diagram_test::ReadFile(dir.File("c6h6.wmf"))};
}

TEST(DiagramExport, BothButtonsAskWithTheirDialogsAndWriteTheExportsFiles) {
    Program p;
    p.CalculateIsotopes("C6H6");
    TempDir dir;
    p.prompts->answers = {dir.File("out.hgl"), dir.File("out.wmf")};
    platform::Rect frame;
    ASSERT_TRUE(p.Display([&](platform::Dialog& dialog) {
        frame = dialog.ControlRect(IDC_DIAGRAM_FRAME);
        // Both pending before the next paint: one pass writes two independent files.
        platform::test::ClickControl(dialog, IDC_PLOTFILE);
        platform::test::ClickControl(dialog, IDC_METAFILE);
        p.program->Platform().PumpMessages();
        dialog.EndDialog(platform::kIdOk);
    }));
    ASSERT_EQ(p.prompts->requests.size(), 2u);
    const platform::SaveAsRequest& plot = p.prompts->requests[0];
    EXPECT_EQ(plot.title, "Choose Plotfilename");
    EXPECT_EQ(plot.filter,
              "Plotfiles (*.hgl;*.hpg;*.plt)|*.hgl;*.hpg;*.plt |All Files (*.*)|*.*||");
    EXPECT_EQ(plot.initialName, "*.hgl;*.hpg;*.plt");
    EXPECT_EQ(plot.defaultExtension, "HGL;HPG;PLT");
    const platform::SaveAsRequest& metafile = p.prompts->requests[1];
    EXPECT_EQ(metafile.title, "Choose Metafilename");
    EXPECT_EQ(metafile.filter, "Metafiles (*.wmf)|*.wmf|All Files (*.*)|*.*||");
    EXPECT_EQ(metafile.initialName, "*.wmf");
    EXPECT_EQ(metafile.defaultExtension, "WMF");

    const ExpectedFiles expected = ExportedBenzene(frame, true);
    EXPECT_EQ(diagram_test::ReadFile(dir.File("out.hgl")), expected.plot);
    EXPECT_EQ(diagram_test::ReadFile(dir.File("out.wmf")), expected.metafile);
    EXPECT_TRUE(p.prompts->messages.empty());
}

TEST(DiagramExport, WithoutTheGridAndTwiceInOneDialogTheSameFile) {
    Program p("[Options]\r\nGrid=0\r\n");
    p.CalculateIsotopes("C6H6");
    TempDir dir;
    p.prompts->answers = {dir.File("first.wmf"), dir.File("second.wmf")};
    platform::Rect frame;
    ASSERT_TRUE(p.Display([&](platform::Dialog& dialog) {
        frame = dialog.ControlRect(IDC_DIAGRAM_FRAME);
        p.Press(dialog, IDC_METAFILE);
        p.Press(dialog, IDC_METAFILE);
        dialog.EndDialog(platform::kIdOk);
    }));
    const std::string expected = ExportedBenzene(frame, false).metafile;
    EXPECT_EQ(diagram_test::ReadFile(dir.File("first.wmf")), expected);
    EXPECT_EQ(diagram_test::ReadFile(dir.File("second.wmf")), expected);
}

TEST(DiagramExport, CancelWritesNothingAndLeavesNoExportPending) {
    platform::Application app;
    auto owned = std::make_unique<AnsweringPrompts>();
    AnsweringPrompts& prompts = *owned;
    app.SetPrompts(std::move(owned));
    BenzeneDialog d(app);
    d.dlg.Window().SetShownHandler([&] {
        app.PumpMessages();
        platform::test::ClickControl(d.dlg.Window(), IDC_PLOTFILE);
        platform::test::ClickControl(d.dlg.Window(), IDC_METAFILE);
        app.PumpMessages();
        EXPECT_FALSE(d.dlg.m_bPlotPending);
        EXPECT_FALSE(d.dlg.m_bMetafilePending);
        // The next paint asks nothing.
        d.dlg.Window().Invalidate();
        app.PumpMessages();
        d.dlg.Window().EndDialog(platform::kIdOk);
    });
    d.dlg.DoModal();
    EXPECT_EQ(prompts.requests.size(), 2u);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(DiagramExport, AFileThatCannotBeWrittenIsReportedAndLeftOut) {
    Program p;
    p.CalculateIsotopes("C6H6");
    TempDir dir;
    const std::string missing = dir.File("no-such-folder/out.hgl");
    p.prompts->answers = {missing, dir.File("out.wmf")};
    ASSERT_TRUE(p.Display([&](platform::Dialog& dialog) {
        platform::test::ClickControl(dialog, IDC_PLOTFILE);
        platform::test::ClickControl(dialog, IDC_METAFILE);
        p.program->Platform().PumpMessages();
        dialog.EndDialog(platform::kIdOk);
    }));
    ASSERT_EQ(p.prompts->messages.size(), 1u);
    EXPECT_EQ(p.prompts->messages[0].caption, "VALDRON");
    EXPECT_EQ(p.prompts->messages[0].text,
              "The file could not be written: " + missing + " (No such file or directory)");
    EXPECT_FALSE(std::filesystem::exists(missing));
    // The other export of the same pass is unharmed.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"out.wmf"}));
}

}  // namespace
