/*
 * Builds a new icon from the compiled-in XPM picture on each call.
 */
#include <QIcon>
#include <QPixmap>

#include "platform/frame_window_impl.h"
#include "resources/valdron_icon.xpm"

namespace platform::detail {

QIcon ProgramIcon() {
    return QIcon(QPixmap(kValdronIconXpm));
}

}  // namespace platform::detail
