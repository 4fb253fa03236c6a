// The isotope bar diagram as one drawing pass over up to four targets: the dialog's screen,
// an HPGL plot file, a placeable metafile and an SVG file. Every target receives the same figure in
// the same diagram coordinates (x 0 to 1100 along the mass axis, y 0 to 100 percent).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "diagram/metafile_writer.h"
#include "diagram/plot_writer.h"
#include "diagram/screen_surface.h"

namespace diagram {

// Half the width and half the height of "X" on the screen, in diagram units. They place the
// labels of the files too, so that a file looks like the screen it was exported from.
struct LabelMetrics {
    std::int32_t halfWidth = 0;   // t in the layout of the labels
    std::int32_t halfHeight = 0;  // s
};

// Measures "X" on the screen under the diagram's mapping.
LabelMetrics MeasureLabelMetrics(ScreenSurface& screen);

// The mass axis: the masses min ... max stand `step` diagram units apart, and every
// labelStep-th of them gets a tick and a label.
struct DiagramScale {
    std::int32_t min = 0;
    std::int32_t max = 0;
    std::int32_t range = 0;  // l: max - min
    std::int32_t step = 0;
    std::int32_t labelStep = 0;  // k
};

// The peak tables as the isotope engine hands them over: slot by slot, at most MaxSlots of them,
// closed by EndMarker.
inline constexpr std::size_t MaxSlots = 1000;
inline constexpr std::int32_t EndMarker = -1;
struct PeakTables {
    std::span<const std::int32_t> masses;
    std::span<const std::int32_t> intensities;
};

// Nothing when no peak before the end marker has a relative intensity above 0.
std::optional<DiagramScale> ComputeDiagramScale(const PeakTables& peaks);

std::string DiagramTitle(std::string_view formula);

struct DiagramInput {
    PeakTables peaks;
    bool grid = true;
    std::string_view formula;
    LabelMetrics metrics;
};

// Each target is optional; a file target is one the user asked to export.
struct DiagramTargets {
    ScreenSurface* screen = nullptr;
    PlotTarget* plot = nullptr;
    MetafileTarget* metafile = nullptr;
    MetafileTarget* svg = nullptr;  // an SvgWriter: drawn with the metafile's operations
};

enum class ExportOutcome { NotRequested, Written, Failed };

struct RenderOutcome {
    bool drawn = false;  // false when there was no peak to draw; no file was then begun
    ExportOutcome plot = ExportOutcome::NotRequested;
    ExportOutcome metafile = ExportOutcome::NotRequested;
    ExportOutcome svg = ExportOutcome::NotRequested;
};

RenderOutcome RenderDiagram(const DiagramInput& input, const DiagramTargets& targets);

}  // namespace diagram
