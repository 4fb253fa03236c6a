// Platform-internal: the painter state behind a Surface, so that platform code which owns a
// painter (list windows, dialogs) can hand it out as a Surface.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <memory>

#include "platform/surface.h"

namespace platform {

struct Surface::Impl {
    // Owned only by image surfaces; declared before the painter so the painter ends first.
    std::unique_ptr<QImage> image;
    std::unique_ptr<QPainter> ownPainter;
    QPainter* painter = nullptr;

    MapMode mapMode = MapMode::Text;
    Size windowExt{1, 1};
    Size viewportExt{1, 1};
    Point viewportOrg{0, 0};
    Point current{0, 0};
    Pen pen{};
    Color textColor = kBlack;
    Color bkColor = kWhite;
    BkMode bkMode = BkMode::Opaque;
    TextAlign align{};
};

// Wraps a painter that someone else owns and keeps active while the surface is used.
class PainterSurface : public Surface {
  public:
    explicit PainterSurface(QPainter& painter);
};

// The rounded average width of the 52 letters, as the window system measures dialog fonts: the
// unit of dialog layouts and of the list columns.
int AverageLetterWidth(const QFontMetrics& fm);

struct SurfaceAccess {
    static Surface::Impl& Of(const Surface& surface) { return *surface.m_impl; }
};

// a * b / c rounded to the nearest integer, halves away from zero, as the window system scales
// coordinates and dialog units; 0 when c is 0.
int MulDiv(int a, int b, int c);

QColor ToQColor(Color color);
// The described font, with what the description leaves open taken from `base`.
QFont ToQFont(const FontDesc& desc, QFont base);
Color FromQColor(const QColor& color);
Rect FromQRect(const QRect& rect);

}  // namespace platform
