// The one wording of a failed export, shared by the window program and the command-line
// calculator so that both tell the user the same thing.
#pragma once

#include <string>
#include <string_view>

namespace diagram {

inline constexpr std::string_view FileWriteErrorText = "The file could not be written: ";

// The message for an export to `path` that could not be created or completed.
std::string FileWriteErrorMessage(std::string_view path);

}  // namespace diagram
