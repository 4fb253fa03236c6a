// Writes the diagram into the files a user asked for, without a screen: what the command-line
// calculator needs from diagram/, in one call.
#pragma once

#include <string>
#include <vector>

#include "diagram/diagram_render.h"

namespace diagram {

struct DiagramFiles {
    std::string plotPath{};      // empty: no plot file
    std::string metafilePath{};  // empty: no metafile
    std::string svgPath{};       // empty: no SVG file
};

inline bool AnyDiagramFile(const DiagramFiles& files) {
    return !files.plotPath.empty() || !files.metafilePath.empty() || !files.svgPath.empty();
}

struct DiagramFilesOutcome {
    bool drawn = false;               // false: no peak to draw, so no file was begun
    std::vector<std::string> errors;  // one message per file that could not be written
};

DiagramFilesOutcome WriteDiagramFiles(const DiagramInput& input, const DiagramFiles& files);

}  // namespace diagram
