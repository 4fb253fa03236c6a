// Why a file named on valdron-calc's command line cannot be read, found before any formula is
// answered, so that a batch does not stop half way for it.
#pragma once

#include <optional>
#include <string>

#include "cli/command_line.h"

namespace cli {

// Why the first file that the options name cannot be read, or nothing when all can: the profile
// of --profile, or the one VALDRON_PROFILE names where something stands there (the window
// program makes a missing one), then each --file in turn.
std::optional<std::string> FirstUnreadableFile(const Options& options);

}  // namespace cli
