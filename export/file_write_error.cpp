/*
 * Builds the export failure message: the fixed text followed by the path.
 */
#include "export/file_write_error.h"

namespace diagram {

std::string FileWriteErrorMessage(std::string_view path) {
    std::string message(FileWriteErrorText);
    message += path;
    return message;
}

}  // namespace diagram
