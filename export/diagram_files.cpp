/*
 * Renders a diagram once into up to two files and turns each failed export into a message. An
 * empty path means that output is not wanted: its writer is never built and the renderer gets a
 * null pointer for it.
 */
#include "export/diagram_files.h"

#include <optional>

#include "export/file_write_error.h"

namespace diagram {

DiagramFilesOutcome WriteDiagramFiles(const DiagramInput& input, const DiagramFiles& files) {
    std::optional<PlotWriter> plot;
    std::optional<MetafileWriter> metafile;
    if (!files.plotPath.empty()) {
        plot.emplace(files.plotPath);
    }
    if (!files.metafilePath.empty()) {
        metafile.emplace(files.metafilePath);
    }
    const RenderOutcome outcome = RenderDiagram(
        input, {.plot = plot ? &*plot : nullptr, .metafile = metafile ? &*metafile : nullptr});
    DiagramFilesOutcome result{.drawn = outcome.drawn, .errors = {}};
    // The two exports are judged separately, so both can fail in one call; the plot's message then
    // comes first.
    if (outcome.plot == ExportOutcome::Failed) {
        result.errors.push_back(FileWriteErrorMessage(files.plotPath));
    }
    if (outcome.metafile == ExportOutcome::Failed) {
        result.errors.push_back(FileWriteErrorMessage(files.metafilePath));
    }
    return result;
}

}  // namespace diagram
