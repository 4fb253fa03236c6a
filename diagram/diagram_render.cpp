#include "diagram/diagram_render.h"

#include <algorithm>

namespace diagram {
namespace {

// The diagram's own units: masses are spread over 0 to 1100 across, while intensities are used
// unscaled as heights, 100 being the top of the axis.
constexpr std::int32_t AxisRight = 1100;
constexpr std::int32_t AxisTop = 100;
constexpr std::int32_t TitleY = -30;
constexpr std::int32_t MassTickY = -3;
constexpr std::int32_t IntensityTickRight = 5;
constexpr std::int32_t IntensityTickLeft = -6;
constexpr std::int32_t ScreenIntensityLabelX = -45;
constexpr std::int32_t GridLeft = 6;
// Labels along the mass axis at most; more would run into each other.
constexpr std::int32_t MaxLabels = 10;
constexpr std::string_view TitlePrefix = "Isotope distribution diagram of ";

constexpr std::int32_t BarPenWidth = 6;
constexpr Colour Black{0, 0, 0};
constexpr Colour GridGray{127, 127, 127};

struct IntensityTick {
    std::int32_t value;
    std::string_view label;
    std::int32_t labelShift;  // in t: the files place the label this far left of the axis
};

constexpr IntensityTick IntensityTicks[] = {
    {0, "0", 3}, {20, "20", 4}, {40, "40", 4}, {60, "60", 4}, {80, "80", 4}, {100, "100", 5},
};

constexpr std::int32_t GridLevels[] = {20, 40, 60, 80, 100};

// Holds the input by reference, so the input must outlive the pass. A pointer is null when the
// target was not asked for or its file could not be begun.
struct Pass {
    ScreenSurface* screen;
    PlotTarget* plot;
    // The metafile and the SVG file: both take the metafile's operations.
    MetafileTarget* vectorFiles[2];
    const DiagramInput& input;
    DiagramScale scale;
    std::size_t slots;
};

// Counts the slots before the end marker, and stops earlier at the end of the shorter table or at
// MaxSlots, so a table without a marker is not read past its end.
std::size_t SlotCount(const PeakTables& peaks) {
    const std::size_t limit = std::min({peaks.masses.size(), peaks.intensities.size(), MaxSlots});
    std::size_t slot = 0;
    while (slot < limit && peaks.masses[slot] != EndMarker) {
        ++slot;
    }
    return slot;
}

// The + 1 leaves one step free left of the first bar. For masses 10 to 18 the step is 1100 / 10 =
// 110: mass 10 stands at 110 and mass 18 at 990, one step before the right end.
std::int32_t MassX(const DiagramScale& scale, std::int32_t mass) {
    return (mass - scale.min + 1) * scale.step;
}

// Every target draws lines the same way; only their labels and pens differ.
template <class Target>
void Line(Target* target, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    if (target != nullptr) {
        target->MoveTo(x0, y0);
        target->LineTo(x1, y1);
    }
}

template <class Target>
void Axes(Target* target, bool grid) {
    if (target == nullptr) {
        return;
    }
    // One stroke from the right end through the origin to the top; the grid adds the right-hand
    // side.
    target->MoveTo(AxisRight, 0);
    target->LineTo(0, 0);
    target->LineTo(0, AxisTop);
    if (grid) {
        Line(target, AxisRight, 0, AxisRight, AxisTop);
    }
}

void DrawAxesAndTitle(const Pass& pass) {
    if (pass.screen != nullptr) {
        // Before the first line, as the coordinates below are in diagram units and need this
        // mapping.
        pass.screen->SetMapping(ComputeScreenMapping(pass.screen->DiagramFrame()));
    }
    Axes(pass.screen, pass.input.grid);
    Axes(pass.plot, pass.input.grid);
    const std::string title = DiagramTitle(pass.input.formula);
    if (pass.plot != nullptr) {
        pass.plot->Label(0, TitleY, title);
    }
    for (MetafileTarget* file : pass.vectorFiles) {
        Axes(file, pass.input.grid);
        if (file != nullptr) {
            // The title is written before PrepareLabels runs, so the alignment has to be set here
            // as well.
            file->SetTextAlign(TextAlign::LeftTop);
            file->TextOut(0, TitleY, title);
        }
    }
}

void PrepareLabels(const Pass& pass) {
    if (pass.screen != nullptr) {
        pass.screen->SetTransparentBackground();
        pass.screen->SetTextAlign(TextAlign::CentreTop);
    }
    for (MetafileTarget* file : pass.vectorFiles) {
        if (file != nullptr) {
            file->SetTextAlign(TextAlign::LeftTop);
        }
    }
}

void DrawMassAxis(const Pass& pass) {
    const DiagramScale& scale = pass.scale;
    const LabelMetrics& metrics = pass.input.metrics;
    // A labelStep of at least 1 keeps this loop moving; with a range of 0 it writes a single
    // label.
    for (std::int32_t j = 0; j <= scale.range; j += scale.labelStep) {
        // The same place as MassX gives for the mass scale.min + j, so ticks stand under their
        // bars.
        const std::int32_t x = (j + 1) * scale.step;
        const std::string label = std::to_string(scale.min + j);
        // The files cannot centre a text, so the label starts at x - (n * t) / 2, t being half
        // the width of a screen character: a quarter of the label's width on the screen left of
        // its tick. It stands at y = -2 * s.
        const auto n = static_cast<std::int32_t>(label.size());
        // With a halfWidth of 8, the label "100" moves left by 3 * 8 / 2 = 12.
        const std::int32_t fileX = x - (n * metrics.halfWidth) / 2;
        const std::int32_t fileY = -2 * metrics.halfHeight;
        Line(pass.screen, x, MassTickY, x, 0);
        if (pass.screen != nullptr) {
            pass.screen->TextOut(x, MassTickY, label);
        }
        Line(pass.plot, x, MassTickY, x, 0);
        if (pass.plot != nullptr) {
            pass.plot->Label(fileX, fileY, label);
        }
        for (MetafileTarget* file : pass.vectorFiles) {
            Line(file, x, MassTickY, x, 0);
            if (file != nullptr) {
                file->TextOut(fileX, fileY, label);
            }
        }
    }
}

template <class Target, class Write>
void IntensityTicksOn(Target* target, Write write) {
    // Returning here also keeps `write` from being called, and the callers' lambdas use the target
    // without a check of their own.
    if (target == nullptr) {
        return;
    }
    for (const IntensityTick& tick : IntensityTicks) {
        Line(target, IntensityTickRight, tick.value, IntensityTickLeft, tick.value);
        write(tick);
    }
}

void DrawIntensityAxis(const Pass& pass) {
    const LabelMetrics& metrics = pass.input.metrics;
    // A label of the files at x = -shift * t, y = value - s / 2; on the screen at value + s.
    const auto fileX = [&](const IntensityTick& tick) {
        return -tick.labelShift * metrics.halfWidth;
    };
    // With halfWidth 8 and halfHeight 6, the label "20" of shift 4 lands at x = -32, y = 20 - 3 =
    // 17.
    const auto fileY = [&](const IntensityTick& tick) {
        return tick.value - metrics.halfHeight / 2;
    };
    IntensityTicksOn(pass.screen, [&](const IntensityTick& tick) {
        pass.screen->TextOut(ScreenIntensityLabelX, tick.value + metrics.halfHeight, tick.label);
    });
    IntensityTicksOn(pass.plot, [&](const IntensityTick& tick) {
        pass.plot->Label(fileX(tick), fileY(tick), tick.label);
    });
    for (MetafileTarget* file : pass.vectorFiles) {
        if (file != nullptr) {
            // Replaces the LeftTop that PrepareLabels set for the mass labels, so this axis has to
            // come after that one.
            file->SetTextAlign(TextAlign::LeftBaseline);
        }
        IntensityTicksOn(file, [&](const IntensityTick& tick) {
            file->TextOut(fileX(tick), fileY(tick), tick.label);
        });
    }
}

void DrawBars(const Pass& pass) {
    ScreenSurface::PenId barPen = 0;
    ScreenSurface::PenId previousPen = 0;
    if (pass.screen != nullptr) {
        barPen = pass.screen->CreatePen(PenStyle::Solid, BarPenWidth, Black);
        previousPen = pass.screen->SelectPen(barPen);
    }
    const PeakTables& peaks = pass.input.peaks;
    for (std::size_t slot = 0; slot < pass.slots; ++slot) {
        const std::int32_t r = peaks.intensities[slot];
        // ComputeDiagramScale passes over the same slots, so the masses drawn here lie between
        // scale.min and scale.max.
        if (r <= 0) {
            continue;
        }
        const std::int32_t x = MassX(pass.scale, peaks.masses[slot]);
        Line(pass.screen, x, 0, x, r);
        Line(pass.plot, x, 0, x, r);
        for (MetafileTarget* file : pass.vectorFiles) {
            Line(file, x, 0, x, r);
        }
    }
    if (pass.screen != nullptr) {
        // The former pen goes back first, so that the bar pen is no longer in use when it is
        // deleted.
        pass.screen->SelectPen(previousPen);
        pass.screen->DeletePen(barPen);
    }
}

template <class Target>
void GridLines(Target* target) {
    for (const std::int32_t level : GridLevels) {
        Line(target, GridLeft, level, AxisRight, level);
    }
}

void DrawGrid(const Pass& pass) {
    if (pass.screen != nullptr) {
        const auto gridPen = pass.screen->CreatePen(PenStyle::Dash, 1, GridGray);
        const auto previousPen = pass.screen->SelectPen(gridPen);
        GridLines(pass.screen);
        pass.screen->SelectPen(previousPen);
        pass.screen->DeletePen(gridPen);
    }
    // No null check is needed, because Line makes it.
    GridLines(pass.plot);
    for (MetafileTarget* file : pass.vectorFiles) {
        if (file != nullptr) {
            // The files' former pen is not put back, which works because the grid is the last
            // thing drawn; anything drawn after it would get the grid pen.
            file->SelectGridPen();
            GridLines(file);
        }
    }
}

// A file that cannot be created is left out of the rest of the pass, as if never asked for.
template <class Target>
Target* BeginFile(Target* target, ExportOutcome& outcome) {
    // A null target leaves the outcome as it was, so a file not asked for does not count as
    // failed.
    if (target == nullptr) {
        return nullptr;
    }
    if (target->Begin()) {
        return target;
    }
    outcome = ExportOutcome::Failed;
    return nullptr;
}

template <class Target>
void EndFile(Target* target, ExportOutcome& outcome) {
    // A file whose Begin failed is null by now, so the Failed set by BeginFile stays.
    if (target != nullptr) {
        outcome = target->End() ? ExportOutcome::Written : ExportOutcome::Failed;
    }
}

}  // namespace

LabelMetrics MeasureLabelMetrics(ScreenSurface& screen) {
    // The mapping comes first, so that the text is measured in the units the labels are later
    // placed in.
    screen.SetMapping(ComputeScreenMapping(screen.DiagramFrame()));
    const TextExtent extent = screen.MeasureText("X");
    return LabelMetrics{.halfWidth = extent.width / 2, .halfHeight = extent.height / 2};
}

// Peaks of zero or negative intensity do not widen the range; if no others exist, the result is
// empty.
std::optional<DiagramScale> ComputeDiagramScale(const PeakTables& peaks) {
    const std::size_t slots = SlotCount(peaks);
    std::optional<DiagramScale> scale;
    for (std::size_t slot = 0; slot < slots; ++slot) {
        if (peaks.intensities[slot] <= 0) {
            continue;
        }
        const std::int32_t mass = peaks.masses[slot];
        // The first peak that counts sets both ends, so no artificial starting minimum or maximum
        // is needed.
        if (!scale) {
            scale = DiagramScale{.min = mass, .max = mass};
        }
        scale->min = std::min(scale->min, mass);
        scale->max = std::max(scale->max, mass);
    }
    if (scale) {
        scale->range = scale->max - scale->min;
        // Two more steps than the range, one free at either side; it also keeps the divisor at 2
        // or more for a single mass. The division rounds down, so the last bar stays within the
        // axis.
        scale->step = AxisRight / (scale->range + 2);
        // The smallest label step k with (l + 1) / k <= 10, l being the range: the ceiling of
        // (l + 1) / 10, at least 1.
        scale->labelStep = std::max(1, (scale->range + MaxLabels) / MaxLabels);
    }
    return scale;
}

std::string DiagramTitle(std::string_view formula) {
    std::string title(TitlePrefix);
    title += formula;
    return title;
}

RenderOutcome RenderDiagram(const DiagramInput& input, const DiagramTargets& targets) {
    RenderOutcome outcome;
    const std::optional<DiagramScale> scale = ComputeDiagramScale(input.peaks);
    // Leaves before any Begin, so a diagram without peaks starts no file.
    if (!scale) {
        return outcome;
    }
    outcome.drawn = true;
    // Building the pass begins the files, in the order plot, metafile, SVG, since braced
    // initialisers are evaluated from left to right.
    const Pass pass{
        .screen = targets.screen,
        .plot = BeginFile(targets.plot, outcome.plot),
        .vectorFiles = {BeginFile(targets.metafile, outcome.metafile),
                        BeginFile(targets.svg, outcome.svg)},
        .input = input,
        .scale = *scale,
        .slots = SlotCount(input.peaks),
    };
    DrawAxesAndTitle(pass);
    PrepareLabels(pass);
    DrawMassAxis(pass);
    DrawIntensityAxis(pass);
    DrawBars(pass);
    if (input.grid) {
        DrawGrid(pass);
    }
    // The pointers of the pass, not those of `targets`: a file that failed to begin must not be
    // ended.
    EndFile(pass.plot, outcome.plot);
    EndFile(pass.vectorFiles[0], outcome.metafile);
    EndFile(pass.vectorFiles[1], outcome.svg);
    return outcome;
}

}  // namespace diagram
