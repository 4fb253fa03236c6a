/*
 * Computes the mapping that fits the diagram and its margins into a frame of any pixel size.
 */
#include "diagram/screen_surface.h"

namespace diagram {
namespace {

// The screen shows x from -100 to 1100 and y from -10 to 110.
constexpr std::int32_t WindowWidth = 1200;
constexpr std::int32_t WindowHeight = 120;
constexpr std::int32_t MarginFraction = 12;

}  // namespace

ScreenMapping ComputeScreenMapping(const PixelRect& frame) {
    const std::int32_t w = frame.right - frame.left;
    const std::int32_t h = frame.bottom - frame.top - 1;
    // A frame 600 wide and 241 high gives h = 240 and origin (50, 220): y = -10 lands on 240, y =
    // 110 on 0.
    return ScreenMapping{
        .windowExtentX = WindowWidth,
        .windowExtentY = WindowHeight,
        .viewportExtentX = w,
        .viewportExtentY = -h,
        .viewportOriginX = w / MarginFraction,
        .viewportOriginY = h - h / MarginFraction,
    };
}

}  // namespace diagram
