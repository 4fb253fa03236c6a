/*
 * Reports the id, hints and visibility of the QWindow behind the frame's widget, without creating
 * one.
 */
#include "platform/testing/native_window.h"

#include <QMainWindow>
#include <QWindow>

#include "platform/frame_window.h"
#include "platform/frame_window_impl.h"

namespace platform::test {

NativeWindowState NativeWindowOf(const FrameWindow& frame) {
    QMainWindow* widget = detail::FrameWidgetOf(frame);
    QWindow* native = widget ? widget->windowHandle() : nullptr;
    // The handle is tested before winId() is called, since winId() would create the native window
    // and so change what is being observed.
    if (!native || !native->handle())
        return {};
    return NativeWindowState{static_cast<std::uintptr_t>(native->winId()),
                             (native->flags() & Qt::WindowCloseButtonHint) != 0,
                             (native->flags() & Qt::WindowStaysOnTopHint) != 0,
                             native->isVisible()};
}

}  // namespace platform::test
