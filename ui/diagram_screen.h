// The diagram's screen target: the drawing operations of the diagram pass carried out on the
// dialog's paint surface.
#pragma once

#include <vector>

#include "diagram/screen_surface.h"
#include "platform/surface.h"

namespace ui {

class CDiagramScreen final : public diagram::ScreenSurface {
  public:
    // `frame` is the rectangle of the frame control the diagram is fitted into.
    CDiagramScreen(platform::Surface& surface, const platform::Rect& frame);

    diagram::PixelRect DiagramFrame() const override;
    void SetMapping(const diagram::ScreenMapping& mapping) override;

    void MoveTo(std::int32_t x, std::int32_t y) override;
    void LineTo(std::int32_t x, std::int32_t y) override;
    void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override;
    diagram::TextExtent MeasureText(std::string_view text) override;

    PenId CreatePen(diagram::PenStyle style, std::int32_t width, diagram::Colour colour) override;
    PenId SelectPen(PenId pen) override;
    void DeletePen(PenId pen) override;

    void SetTransparentBackground() override;
    void SetTextAlign(diagram::TextAlign align) override;

  private:
    platform::Surface& m_surface;
    diagram::PixelRect m_frame;
    // The dialog's text colour, which stands in for black.
    platform::Color m_ink;
    // Pen 0 is the one the surface had when painting began, in the ink.
    std::vector<platform::Pen> m_pens;
    PenId m_selected = 0;
};

}  // namespace ui
