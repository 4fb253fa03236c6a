#include <QIcon>
#include <QPixmap>
#include <QPixmapCache>

#include "platform/frame_window_impl.h"
#include "resources/valdron_icon.xpm"

namespace platform::detail {

// Every window's icon is made from the one picture: an icon made from a picture of its own would
// leave its sizes in the toolkit's pixmap cache for each dialog ever opened, until the cache is
// full.
QIcon ProgramIcon() {
    static const QString key = QStringLiteral("valdron-program-icon");
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap(kValdronIconXpm);
        QPixmapCache::insert(key, picture);
    }
    return QIcon(picture);
}

}  // namespace platform::detail
