/*
 * Opens a writer for each path that is not empty, lets RenderDiagram draw into them in one pass,
 * and turns failures into messages. The writers live in optionals here, so they outlast the
 * drawing and can still be asked why they failed.
 */
#include "diagram/diagram_files.h"

#include <optional>

#include "diagram/svg_writer.h"

namespace diagram {

DiagramFilesOutcome WriteDiagramFiles(const DiagramInput& input, const DiagramFiles& files) {
    std::optional<PlotWriter> plot;
    std::optional<MetafileWriter> metafile;
    std::optional<SvgWriter> svg;
    if (!files.plotPath.empty()) {
        plot.emplace(files.plotPath);
    }
    if (!files.metafilePath.empty()) {
        metafile.emplace(files.metafilePath);
    }
    if (!files.svgPath.empty()) {
        svg.emplace(files.svgPath);
    }
    const RenderOutcome outcome = RenderDiagram(input, {.plot = plot ? &*plot : nullptr,
                                                        .metafile = metafile ? &*metafile : nullptr,
                                                        .svg = svg ? &*svg : nullptr});
    DiagramFilesOutcome result{.drawn = outcome.drawn, .errors = {}};
    // RenderDiagram reports Failed for a target it was given, so the optional holds a writer here;
    // the same goes for the two below.
    if (outcome.plot == ExportOutcome::Failed) {
        result.errors.push_back(plot->WriteFailure()->Message());
    }
    if (outcome.metafile == ExportOutcome::Failed) {
        result.errors.push_back(metafile->WriteFailure()->Message());
    }
    if (outcome.svg == ExportOutcome::Failed) {
        result.errors.push_back(svg->WriteFailure()->Message());
    }
    return result;
}

}  // namespace diagram
