// What a control shows on the screen, pixel by pixel, in the state it is in (focused, pressed,
// disabled): for tests of how controls look.
#pragma once

#include <vector>

#include "platform/control_host.h"
#include "platform/surface.h"

namespace platform {

struct ControlPixels {
    Size size;
    std::vector<Color> pixels;  // row by row
    friend bool operator==(const ControlPixels&, const ControlPixels&) = default;
};

ControlPixels PixelsOf(const ControlHost& host, int id);

}  // namespace platform
