// The drawing operations the diagram needs from the window's paint surface. The dialog
// implements them over the platform; diagram/ only calls them, so the diagram is drawn the same
// way with or without a screen.
#pragma once

#include <cstdint>
#include <string_view>

namespace diagram {

// Text alignment flags with the values of the window system, which the metafile stores as
// they are.
enum class TextAlign : std::uint16_t {
    LeftTop = 0,
    CentreTop = 6,
    LeftBaseline = 24,
};

enum class PenStyle { Solid, Dash };

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Colour&) const = default;
};

// A rectangle in client coordinates of the dialog, in pixels.
struct PixelRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// An anisotropic mapping: window extent shown on viewport extent, diagram point (0, 0) at the
// viewport origin.
struct ScreenMapping {
    std::int32_t windowExtentX = 0;
    std::int32_t windowExtentY = 0;
    std::int32_t viewportExtentX = 0;
    std::int32_t viewportExtentY = 0;
    std::int32_t viewportOriginX = 0;
    std::int32_t viewportOriginY = 0;
    bool operator==(const ScreenMapping&) const = default;
};

struct TextExtent {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The mapping that fits the diagram, with y growing upwards, into the frame control.
ScreenMapping ComputeScreenMapping(const PixelRect& frame);

class ScreenSurface {
  public:
    using PenId = int;

    virtual ~ScreenSurface() = default;

    // The frame control the diagram is drawn into.
    virtual PixelRect DiagramFrame() const = 0;
    virtual void SetMapping(const ScreenMapping& mapping) = 0;

    virtual void MoveTo(std::int32_t x, std::int32_t y) = 0;
    virtual void LineTo(std::int32_t x, std::int32_t y) = 0;
    virtual void TextOut(std::int32_t x, std::int32_t y, std::string_view text) = 0;
    // In diagram units under the current mapping, with the current font.
    virtual TextExtent MeasureText(std::string_view text) = 0;

    virtual PenId CreatePen(PenStyle style, std::int32_t width, Colour colour) = 0;
    // Returns the pen that was selected before.
    virtual PenId SelectPen(PenId pen) = 0;
    virtual void DeletePen(PenId pen) = 0;

    virtual void SetTransparentBackground() = 0;
    virtual void SetTextAlign(TextAlign align) = 0;
};

}  // namespace diagram
