// Writes the diagram files of the worked C6H6 example, from the same fixture as the export
// tests that pin them byte for byte, so that the calculator's files can be compared with them.
#include <cstdio>
#include <string>

#include "diagram/diagram_files.h"
#include "tests/diagram/export_fixtures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: expected_files FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (const bool grid : {true, false}) {
        const std::string name = folder + (grid ? "/c6h6-grid" : "/c6h6-plain");
        const diagram::DiagramFilesOutcome outcome = diagram::WriteDiagramFiles(
            diagram_test::BenzeneInput(grid),
            {.plotPath = name + ".hgl", .metafilePath = name + ".wmf", .svgPath = name + ".svg"});
        if (!outcome.drawn || !outcome.errors.empty()) {
            std::fprintf(stderr, "cannot write %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
