#include "platform/surface.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QPolygon>
#include <QScreen>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/qt_text.h"
#include "platform/surface_impl.h"

namespace platform {

// a * b / c rounded to the nearest integer, halves away from zero, as GDI scales coordinates.
int MulDiv(int a, int b, int c) {
    if (c == 0)
        return 0;
    // The product is formed in 64 bits because two ordinary ints can overflow 32 bits before the
    // division brings the result down again. The quotient itself must still fit an int.
    long long num = static_cast<long long>(a) * b;
    long long den = c;
    // With the sign moved to the numerator the divisor is positive, so the rounding below has only
    // one sign to consider.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    long long half = den / 2;
    // Integer division cuts towards zero, so the magnitude is rounded and the sign put back
    // afterwards: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 * 1 / 2 gives -4.
    return static_cast<int>(num >= 0 ? (num + half) / den : -((-num + half) / den));
}

namespace {

// Maps two opposite corners and sorts them, since extents of opposite sign swap the edges. With a
// vertical scale of -1 and no origin, top 10 and bottom 30 become -10 and -30, which gives a top
// of -30 and a height of 20.
QRect DeviceRect(const Surface& s, const Rect& r) {
    Point a = s.LogicalToDevice({r.left, r.top});
    Point b = s.LogicalToDevice({r.right, r.bottom});
    int left = std::min(a.x, b.x);
    int top = std::min(a.y, b.y);
    return QRect(left, top, std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Over the characters the program can show: its texts are Latin-1, and the font's widest glyph
// elsewhere (some symbol far outside that set) would only push the list columns apart.
int MaxLatin1Width(const QFontMetrics& fm) {
    int widest = 0;
    for (int c = 0x20; c <= 0xFF; ++c) {
        // DEL and the control codes up to 0x9F are left out, as a placeholder glyph drawn for them
        // could count as the widest.
        if (c >= 0x7F && c < 0xA0)
            continue;
        widest = std::max(widest, fm.horizontalAdvance(QChar(c)));
    }
    return widest;
}

TextMetrics MetricsOf(const QFontMetrics& fm, const QFont& font) {
    TextMetrics tm;
    tm.ascent = fm.ascent();
    tm.descent = fm.descent();
    tm.height = fm.height();
    // The part of the line height beyond the character size. QFontInfo supplies the pixel size of
    // the font really in use, even where the QFont was set in points; the result is held at 0 for
    // fonts whose height is below that size.
    tm.internalLeading = std::max(0, tm.height - QFontInfo(font).pixelSize());
    tm.externalLeading = std::max(0, fm.leading());
    tm.aveCharWidth = AverageLetterWidth(fm);
    tm.maxCharWidth = MaxLatin1Width(fm);
    return tm;
}

QFont ScreenFont() {
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

FontDesc FromQFont(const QFont& font) {
    // Describes the font that was matched, not the one asked for. A QFont set in points has no
    // pixel size of its own, while QFontInfo does report one, so the height can be passed back to
    // ToQFont.
    QFontInfo info(font);
    return FontDesc{info.family().toStdString(), info.pixelSize(), static_cast<int>(info.weight()),
                    info.italic()};
}

// The pen's width in pixels: geometric widths scale with the horizontal mapping.
int DevicePenWidth(const Surface::Impl& d, int width) {
    if (width <= 0)
        return 1;
    if (d.mapMode == MapMode::Text)
        return width;
    // At least one pixel, so that a thin pen does not vanish when scaled down: width 1 with a
    // window extent of 100 on a viewport of 20 rounds to 0 and is raised to 1. The absolute value
    // covers mirrored mappings.
    return std::max(1, std::abs(MulDiv(width, d.viewportExt.cx, d.windowExt.cx)));
}

// The pen for drawing in the screen's own pixels, `scale` of them to a pixel of the surface.
QPen ToQPen(const Surface::Impl& d, qreal scale) {
    if (d.pen.style == PenStyle::Null)
        return QPen(Qt::NoPen);
    const int px = DevicePenWidth(d, d.pen.width);
    const int screenPx = std::max(1, qRound(px * scale));
    QPen pen(ToQColor(d.pen.color));
    pen.setWidth(screenPx);
    pen.setCapStyle(px > 1 ? Qt::RoundCap : Qt::FlatCap);
    if (d.pen.style == PenStyle::Dash) {
        // 18 pixels on, 6 off, as the display draws dashed cosmetic pens.
        pen.setDashPattern({18.0 * scale / screenPx, 6.0 * scale / screenPx});
    }
    return pen;
}

}  // namespace

// The font's own average (weighted towards narrow lower-case letters) falls well below the
// width of a digit, and the list columns measured in it would cut off "100.00%".
int AverageLetterWidth(const QFontMetrics& fm) {
    const int alphabet = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return (alphabet / 26 + 1) / 2;
}

QColor ToQColor(Color c) {
    return QColor(c.r, c.g, c.b);
}

Color FromQColor(const QColor& c) {
    return Color{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                 static_cast<std::uint8_t>(c.blue())};
}

Rect FromQRect(const QRect& r) {
    return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QFont ToQFont(const FontDesc& desc, QFont font) {
    if (!desc.face.empty())
        font.setFamily(ToQt(desc.face));
    if (desc.height > 0)
        font.setPixelSize(desc.height);
    // Weight and slant are set from the description in every case; only face and height can fall
    // back to the base font. The clamp keeps the weight in the range Qt accepts, so 0 becomes 100.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(desc.weight, 100, 900)));
    font.setItalic(desc.italic);
    return font;
}

Color GetSysColor(SysColor which) {
    // A list's window is the palette's base (the background of item views), not the dialog face.
    static constexpr QPalette::ColorRole kRoles[] = {QPalette::Highlight, QPalette::HighlightedText,
                                                     QPalette::Base, QPalette::Text,
                                                     QPalette::WindowText};
    return FromQColor(
        QGuiApplication::palette().color(QPalette::Active, kRoles[static_cast<int>(which)]));
}

TextMetrics GetScreenFontMetrics(const FontDesc* desc) {
    QFont font = desc ? ToQFont(*desc, ScreenFont()) : ScreenFont();
    return MetricsOf(QFontMetrics(font), font);
}

Surface::Surface(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Surface::~Surface() = default;

MapMode Surface::SetMapMode(MapMode mode) {
    return std::exchange(m_impl->mapMode, mode);
}

Size Surface::SetWindowExt(int cx, int cy) {
    // A zero extent is refused and the present one returned. The window extent is the divisor in
    // LogicalToDevice, where MulDiv would answer 0 and put every point on the origin.
    if (cx == 0 || cy == 0)
        return m_impl->windowExt;
    return std::exchange(m_impl->windowExt, Size{cx, cy});
}

Size Surface::SetViewportExt(int cx, int cy) {
    // Refused for the same reason in the other direction: the viewport extent is the divisor in
    // DeviceToLogicalSize.
    if (cx == 0 || cy == 0)
        return m_impl->viewportExt;
    return std::exchange(m_impl->viewportExt, Size{cx, cy});
}

Point Surface::SetViewportOrg(int x, int y) {
    return std::exchange(m_impl->viewportOrg, Point{x, y});
}

Point Surface::LogicalToDevice(Point p) const {
    const Impl& d = *m_impl;
    // Text mode leaves out the extents but still adds the origin. In the other mode a window
    // extent of 100, a viewport extent of 50 and an origin of 10 take x = 30 to 15 + 10 = 25.
    if (d.mapMode == MapMode::Text)
        return {p.x + d.viewportOrg.x, p.y + d.viewportOrg.y};
    return {MulDiv(p.x, d.viewportExt.cx, d.windowExt.cx) + d.viewportOrg.x,
            MulDiv(p.y, d.viewportExt.cy, d.windowExt.cy) + d.viewportOrg.y};
}

Size Surface::DeviceToLogicalSize(Size s) const {
    const Impl& d = *m_impl;
    if (d.mapMode == MapMode::Text)
        return s;
    // The inverse scaling without the origin, since a length has no position: with a window extent
    // of 1000 on a viewport of 200, 7 pixels are 35 logical units.
    return {std::abs(MulDiv(s.cx, d.windowExt.cx, d.viewportExt.cx)),
            std::abs(MulDiv(s.cy, d.windowExt.cy, d.viewportExt.cy))};
}

Point Surface::MoveTo(int x, int y) {
    return std::exchange(m_impl->current, Point{x, y});
}

void Surface::LineTo(int x, int y) {
    Point from = LogicalToDevice(m_impl->current);
    Point to = LogicalToDevice({x, y});
    m_impl->current = {x, y};
    QPainter& p = *m_impl->painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Drawn in the screen's own pixels where it has more than the surface (a desktop at 200 %),
    // so that the lines of one pen are all alike even at a fractional scale, where a line one
    // pixel wide would otherwise cover one or two rows of the screen by where it falls.
    const qreal scale = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    p.scale(1.0 / scale, 1.0 / scale);
    p.setPen(ToQPen(*m_impl, scale));
    p.drawLine(qRound(from.x * scale), qRound(from.y * scale), qRound(to.x * scale),
               qRound(to.y * scale));
    p.restore();
}

Pen Surface::SelectPen(const Pen& pen) {
    return std::exchange(m_impl->pen, pen);
}

Color Surface::SetTextColor(Color color) {
    return std::exchange(m_impl->textColor, color);
}
BkMode Surface::SetBkMode(BkMode mode) {
    return std::exchange(m_impl->bkMode, mode);
}
Color Surface::SetBkColor(Color color) {
    return std::exchange(m_impl->bkColor, color);
}
TextAlign Surface::SetTextAlign(TextAlign align) {
    return std::exchange(m_impl->align, align);
}

void Surface::TextOut(int x, int y, std::string_view text) {
    QPainter& p = *m_impl->painter;
    QFontMetrics fm(p.font(), p.device());
    QString s = ToQt(text);
    Point at = LogicalToDevice({x, y});
    int width = fm.horizontalAdvance(s);
    static constexpr int kShift[] = {0, 1, 2};  // left, centre, right: how many halves to move left
    // Counting in halves keeps one formula for the three alignments. Text 41 pixels wide at x =
    // 100 starts at 100, at 100 - 20 = 80 or at 100 - 41 = 59. The table is indexed by HAlign and
    // must keep its order.
    int left = at.x - kShift[static_cast<int>(m_impl->align.h)] * width / 2;
    // QPainter places text given a point by its baseline, so Top moves down by the ascent, Bottom
    // moves up by the descent and Baseline needs no change.
    int baseline = at.y;
    if (m_impl->align.v == VAlign::Top)
        baseline += fm.ascent();
    if (m_impl->align.v == VAlign::Bottom)
        baseline -= fm.descent();
    // The background goes down before the text, or it would cover it. It spans the full line
    // height over the text's advance width.
    if (m_impl->bkMode == BkMode::Opaque) {
        p.fillRect(QRect(left, baseline - fm.ascent(), width, fm.height()),
                   ToQColor(m_impl->bkColor));
    }
    p.save();
    p.setPen(ToQColor(m_impl->textColor));
    p.drawText(QPoint(left, baseline), s);
    p.restore();
}

Size Surface::GetTextExtent(std::string_view text) const {
    QPainter& p = *m_impl->painter;
    QFontMetrics fm(p.font(), p.device());
    return DeviceToLogicalSize({fm.horizontalAdvance(ToQt(text)), fm.height()});
}

void Surface::DrawText(std::string_view text, const Rect& rect, unsigned format) {
    QPainter& p = *m_impl->painter;
    QRect box = DeviceRect(*this, rect);
    int flags = Qt::TextSingleLine;
    // kDtLeft is 0 and cannot be tested as a bit, so left is what remains when neither other bit
    // is set; right wins if both are.
    flags |= (format & kDtRight)    ? Qt::AlignRight
             : (format & kDtCenter) ? Qt::AlignHCenter
                                    : Qt::AlignLeft;
    flags |= (format & kDtVCenter) ? Qt::AlignVCenter : Qt::AlignTop;
    QString s = ToQt(text);
    p.save();
    // Intersecting narrows a clip that is already in force instead of replacing it, and the
    // restore below brings the earlier one back.
    if (!(format & kDtNoClip))
        p.setClipRect(box, Qt::IntersectClip);
    if (m_impl->bkMode == BkMode::Opaque) {
        // Only the area the text takes up is filled, not the whole rectangle; measuring with the
        // same flags puts it where the text will be drawn.
        QRectF used = p.boundingRect(QRectF(box), flags, s);
        p.fillRect(used, ToQColor(m_impl->bkColor));
    }
    p.setPen(ToQColor(m_impl->textColor));
    p.drawText(QRectF(box), flags, s);
    p.restore();
}

FontDesc Surface::SelectFont(const FontDesc& font) {
    QPainter& p = *m_impl->painter;
    // Read before the new font is set. The painter's current font is also the base for the new
    // one, so an empty face or a height of 0 keeps what was selected last.
    FontDesc previous = FromQFont(p.font());
    p.setFont(ToQFont(font, p.font()));
    return previous;
}

TextMetrics Surface::GetTextMetrics() const {
    QPainter& p = *m_impl->painter;
    return MetricsOf(QFontMetrics(p.font(), p.device()), p.font());
}

void Surface::FillSolidRect(const Rect& rect, Color color) {
    m_impl->painter->fillRect(DeviceRect(*this, rect), ToQColor(color));
}

void Surface::InvertRect(const Rect& rect) {
    QPainter& p = *m_impl->painter;
    p.save();
    // Combining with white by exclusive or flips every colour bit, so a second call over the same
    // pixels restores them.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillRect(DeviceRect(*this, rect), Qt::white);
    p.restore();
}

void Surface::DrawFocusRect(const Rect& rect) {
    QRect r = DeviceRect(*this, rect);
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // Every other pixel of the border, each exactly once, so that a second call restores them.
    int x0 = r.left(), y0 = r.top(), x1 = r.left() + r.width() - 1, y1 = r.top() + r.height() - 1;
    QPolygon dots;
    auto dot = [&](int x, int y) {
        // The parity of the device coordinates picks the dots, so the pattern runs on round the
        // corners. A rectangle of 4 by 3 pixels at 0,0 gets (0,0), (2,0), (0,2), (2,2) and (3,1).
        if (((x + y) & 1) == 0)
            dots << QPoint(x, y);
    };
    for (int x = x0; x <= x1; ++x) {
        dot(x, y0);
        // In a rectangle one pixel high both rows coincide, and a dot inverted twice would
        // disappear. The columns below have the same guard and leave out the corners, which the
        // rows already cover.
        if (y1 != y0)
            dot(x, y1);
    }
    for (int y = y0 + 1; y < y1; ++y) {
        dot(x0, y);
        if (x1 != x0)
            dot(x1, y);
    }
    QPainter& p = *m_impl->painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(Qt::white, 1));
    p.drawPoints(dots);
    p.restore();
}

namespace {

// The painter is only borrowed: image and ownPainter stay empty, and the caller's painter must
// outlive the surface.
std::unique_ptr<Surface::Impl> PainterImpl(QPainter& painter) {
    auto impl = std::make_unique<Surface::Impl>();
    impl->painter = &painter;
    return impl;
}

std::unique_ptr<Surface::Impl> ImageImpl(int width, int height, double scale) {
    auto impl = std::make_unique<Surface::Impl>();
    impl->image =
        std::make_unique<QImage>(std::max(1, qRound(width * scale)),
                                 std::max(1, qRound(height * scale)), QImage::Format_RGB32);
    impl->image->setDevicePixelRatio(scale);
    // Text on the image measures as on the screen, so the image shows what a window would.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        int dpm = qRound(screen->logicalDotsPerInch() / 0.0254);
        impl->image->setDotsPerMeterX(dpm);
        impl->image->setDotsPerMeterY(dpm);
    }
    impl->image->fill(Qt::white);
    impl->ownPainter = std::make_unique<QPainter>(impl->image.get());
    impl->ownPainter->setFont(ScreenFont());
    impl->painter = impl->ownPainter.get();
    return impl;
}

}  // namespace

PainterSurface::PainterSurface(QPainter& painter) : Surface(PainterImpl(painter)) {}

ImageSurface::ImageSurface(int width, int height, double scale)
    : Surface(ImageImpl(width, height, scale)) {}
ImageSurface::~ImageSurface() = default;

// The image's real width, which is 1 when the surface was asked for with 0 or less.
int ImageSurface::Width() const {
    return impl().image->width();
}
int ImageSurface::Height() const {
    return impl().image->height();
}

}  // namespace platform
