// The clipboard as plain 8-bit text, for other programs to paste.
#pragma once

#include <string_view>

namespace platform {

// Empties the clipboard and puts the text on it; false when the clipboard cannot be reached.
bool SetClipboardText(std::string_view text);

}  // namespace platform
