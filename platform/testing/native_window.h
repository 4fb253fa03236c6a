// What the window system holds of the main window: its native window and the hints it was
// given, for tests that check that a change of hints leaves the window in place.
#pragma once

#include <cstdint>

#include "platform/frame_window.h"

namespace platform::test {

struct NativeWindowState {
    std::uintptr_t id = 0;  // 0 while there is no native window
    bool closeButton = false;
    bool staysOnTop = false;
    bool visible = false;
};

NativeWindowState NativeWindowOf(const FrameWindow& frame);

}  // namespace platform::test
