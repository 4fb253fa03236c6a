/*
 * Renders one control into an image and returns its colours row by row; an ID without a control
 * gives an empty result.
 */
#include "platform/control_pixels.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "platform/control_host_impl.h"
#include "platform/surface_impl.h"

namespace platform {

ControlPixels PixelsOf(const ControlHost& host, int id) {
    QWidget* w = host.host().Control(id);
    if (!w)
        return {};
    // The size counts device pixels: on a display scaled by 2, a control 50 wide gives 100
    // columns.
    const QImage image = w->grab().toImage();
    ControlPixels result{Size{image.width(), image.height()}, {}};
    result.pixels.reserve(static_cast<std::size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            result.pixels.push_back(FromQColor(QColor::fromRgb(image.pixel(x, y))));
    }
    return result;
}

}  // namespace platform
