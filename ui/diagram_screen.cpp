#include "ui/diagram_screen.h"

namespace ui {
namespace {

platform::TextAlign ToPlatform(diagram::TextAlign align) {
    using platform::HAlign;
    using platform::VAlign;
    switch (align) {
        case diagram::TextAlign::LeftTop:
            return {HAlign::Left, VAlign::Top};
        case diagram::TextAlign::CentreTop:
            return {HAlign::Center, VAlign::Top};
        case diagram::TextAlign::LeftBaseline:
            return {HAlign::Left, VAlign::Baseline};
    }
    // A value that no case handles gets a value-initialised alignment.
    return {};
}

}  // namespace

CDiagramScreen::CDiagramScreen(platform::Surface& surface, const platform::Rect& frame)
    : m_surface(surface),
      m_frame{frame.left, frame.top, frame.right, frame.bottom},
      m_ink(platform::GetSysColor(platform::SysColor::DialogText)) {
    // The surface tells its pen only in exchange for another. The axes, the labels and the bars
    // are drawn in the ink: the black the pass asks for on a light face, light on a dark one.
    platform::Pen initial = m_surface.SelectPen(platform::Pen{});
    initial.color = m_ink;
    m_surface.SelectPen(initial);
    m_surface.SetTextColor(m_ink);
    m_pens.push_back(initial);
}

diagram::PixelRect CDiagramScreen::DiagramFrame() const {
    return m_frame;
}

void CDiagramScreen::SetMapping(const diagram::ScreenMapping& mapping) {
    // The mode comes first because, as in Windows GDI, the extents count only in a mode that lets
    // them be set. Their ratio is the scale: a window extent of 1000 on a viewport extent of 250
    // makes 4 logical units one pixel.
    m_surface.SetMapMode(platform::MapMode::Anisotropic);
    m_surface.SetWindowExt(mapping.windowExtentX, mapping.windowExtentY);
    m_surface.SetViewportExt(mapping.viewportExtentX, mapping.viewportExtentY);
    m_surface.SetViewportOrg(mapping.viewportOriginX, mapping.viewportOriginY);
}

void CDiagramScreen::MoveTo(std::int32_t x, std::int32_t y) {
    m_surface.MoveTo(x, y);
}

void CDiagramScreen::LineTo(std::int32_t x, std::int32_t y) {
    m_surface.LineTo(x, y);
}

void CDiagramScreen::TextOut(std::int32_t x, std::int32_t y, std::string_view text) {
    m_surface.TextOut(x, y, text);
}

diagram::TextExtent CDiagramScreen::MeasureText(std::string_view text) {
    const platform::Size extent = m_surface.GetTextExtent(text);
    return {extent.cx, extent.cy};
}

CDiagramScreen::PenId CDiagramScreen::CreatePen(diagram::PenStyle style, std::int32_t width,
                                                diagram::Colour colour) {
    const platform::PenStyle platformStyle =
        style == diagram::PenStyle::Dash ? platform::PenStyle::Dash : platform::PenStyle::Solid;
    const platform::Color asked{colour.red, colour.green, colour.blue};
    m_pens.push_back({platformStyle, width, asked == platform::kBlack ? m_ink : asked});
    return static_cast<PenId>(m_pens.size() - 1);
}

CDiagramScreen::PenId CDiagramScreen::SelectPen(PenId pen) {
    // An ID that was never handed out makes at() throw before m_selected changes.
    m_surface.SelectPen(m_pens.at(static_cast<std::size_t>(pen)));
    const PenId previous = m_selected;
    m_selected = pen;
    return previous;
}

// The entry stays in the vector, since erasing it would shift the IDs of later pens.
void CDiagramScreen::DeletePen(PenId) {
    // A pen here is only a description; nothing of the window system is held.
}

void CDiagramScreen::SetTransparentBackground() {
    m_surface.SetBkMode(platform::BkMode::Transparent);
}

void CDiagramScreen::SetTextAlign(diagram::TextAlign align) {
    m_surface.SetTextAlign(ToPlatform(align));
}

}  // namespace ui
