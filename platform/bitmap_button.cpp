#include "platform/bitmap_button.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/control_host_impl.h"
#include "platform/frame_window_impl.h"

namespace platform {
namespace {

constexpr int kPictureSize = 32;

// The program's icon with the digits 32 in large yellow type over its lower left corner, drawn
// without smoothing so that it keeps to the sixteen colours of the icon.
QPixmap ProgramPicture() {
    QPixmap picture = detail::ProgramIcon().pixmap(kPictureSize, kPictureSize);
    QFont font;
    font.setPixelSize(20);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    QPainterPath digits;
    digits.addText(1, kPictureSize - 2, font, QStringLiteral("32"));
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(255, 255, 0));
    painter.drawPath(digits);
    return picture;
}

// The same drawing pushed in: darker, moved a pixel towards the lower right, with the shadow of
// the edge it sank behind.
QPixmap PressedProgramPicture() {
    QImage image = ProgramPicture().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = QColor(line[x]).darker(150).rgb();
    }
    QPixmap pressed(image.size());
    pressed.fill(Qt::gray);
    QPainter painter(&pressed);
    painter.drawImage(1, 1, image);
    painter.setPen(Qt::black);
    painter.drawLine(0, 0, image.width() - 1, 0);
    painter.drawLine(0, 0, 0, image.height() - 1);
    return pressed;
}

struct NamedPicture {
    std::string_view name;
    QPixmap (*make)();
};

// The pictures of the program, by the names its buttons give.
constexpr NamedPicture kPictures[] = {
    {"VD32U", ProgramPicture},
    {"VD32D", PressedProgramPicture},
};

QPixmap LoadPicture(const std::string& name) {
    auto it = std::find_if(std::begin(kPictures), std::end(kPictures),
                           [&](const NamedPicture& p) { return p.name == name; });
    return it == std::end(kPictures) ? QPixmap() : it->make();
}

// Paints the button instead of the toolkit's style.
class PicturePainter : public QObject {
  public:
    PicturePainter(QPushButton* button, QPixmap normal, QPixmap pressed)
        : QObject(button),
          m_button(button),
          m_normal(std::move(normal)),
          m_pressed(std::move(pressed)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_button || event->type() != QEvent::Paint)
            return false;
        QPainter painter(m_button);
        const bool down = m_button->isDown() && !m_pressed.isNull();
        painter.drawPixmap(0, 0, down ? m_pressed : m_normal);
        return true;
    }

  private:
    QPushButton* m_button;
    QPixmap m_normal;
    QPixmap m_pressed;
};

}  // namespace

bool BitmapButton::AutoLoad(int id, ControlHost& parent) {
    auto* button = parent.impl().ControlAs<QPushButton>(id);
    if (!button)
        return false;
    const std::string caption = FromQt(button->text());
    QPixmap normal = LoadPicture(caption + "U");
    if (normal.isNull())
        return false;
    button->resize(normal.size());
    button->installEventFilter(new PicturePainter(button, normal, LoadPicture(caption + "D")));
    button->update();
    return true;
}

}  // namespace platform
