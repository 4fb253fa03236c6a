#include "platform/dialog.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "platform/application.h"
#include "platform/control_host_impl.h"
#include "platform/frame_window.h"
#include "platform/frame_window_impl.h"
#include "platform/surface_impl.h"

namespace platform {
namespace {

class DialogWidget : public QDialog {
  public:
    DialogWidget(QWidget* parent, std::function<void()> onCancel)
        : QDialog(parent), m_onCancel(std::move(onCancel)) {}

    std::function<void(Surface&)> onPaint;

    // The paint handler runs from the event queue rather than inside paintEvent: the toolkit
    // forbids opening a nested dialog while it paints a window, and painting may ask for a file.
    void RequestPaint() {
        if (!onPaint || m_paintQueued)
            return;
        m_paintQueued = true;
        QMetaObject::invokeMethod(
            this, [this] { RunPaintHandler(); }, Qt::QueuedConnection);
    }

  protected:
    // Escape and the close box act as the Cancel button.
    void reject() override { m_onCancel(); }

    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        RequestPaint();
    }
    void resizeEvent(QResizeEvent* event) override {
        QDialog::resizeEvent(event);
        RequestPaint();
    }
    void paintEvent(QPaintEvent*) override {
        if (m_picture.isNull())
            return;
        QPainter painter(this);
        painter.drawImage(0, 0, m_picture);
    }

  private:
    void RunPaintHandler() {
        m_paintQueued = false;
        if (!isVisible())
            return;
        if (m_painting) {
            // Requested while the handler waits for the user: once more when it is done.
            m_paintAgain = true;
            return;
        }
        m_painting = true;
        // In the screen's own pixels, so that a desktop that scales the window does not stretch
        // the picture.
        ImageSurface surface(width(), height(), devicePixelRatioF());
        surface.FillSolidRect({0, 0, width(), height()},
                              FromQColor(palette().color(QPalette::Window)));
        onPaint(surface);
        m_picture = SurfaceAccess::Of(surface).image->copy();
        m_painting = false;
        update();
        if (std::exchange(m_paintAgain, false))
            RequestPaint();
    }

    std::function<void()> m_onCancel;
    QImage m_picture;
    bool m_paintQueued = false;
    bool m_painting = false;
    bool m_paintAgain = false;
};

}  // namespace

struct Dialog::Modal {
    QPointer<DialogWidget> widget;
    std::function<void()> onInit;
    std::function<void()> onShown;
    Application* app = nullptr;
    bool ended = false;
    int code = kIdCancel;
};

namespace {

std::unique_ptr<ControlHost::Impl> BuildDialog(const DialogTemplate& dialog, QWidget* parent,
                                               std::function<void()> onCancel) {
    auto impl = std::make_unique<ControlHost::Impl>();
    auto* widget = new DialogWidget(parent, std::move(onCancel));
    // A caption with only the close box: a dialog is neither minimized nor maximized.
    widget->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    widget->setWindowTitle(ToQt(dialog.caption ? dialog.caption : ""));
    widget->setWindowIcon(detail::ProgramIcon());
    widget->setModal(true);
    impl->Build(widget, dialog);
    return impl;
}

}  // namespace

Dialog::Dialog(const DialogTemplate& dialog, FrameWindow* owner)
    : ControlHost(BuildDialog(dialog, owner ? detail::FrameWidgetOf(*owner) : nullptr,
                              [this] { impl().Notify(kIdCancel, Notification::Clicked); })),
      m_modal(std::make_unique<Modal>()) {
    m_modal->app = owner ? &owner->App() : nullptr;
    InstallEndButtons();
}

Dialog::Dialog(const DialogTemplate& dialog, Dialog& owner)
    : ControlHost(BuildDialog(dialog, owner.impl().root.data(),
                              [this] { impl().Notify(kIdCancel, Notification::Clicked); })),
      m_modal(std::make_unique<Modal>()) {
    m_modal->app = owner.App();
    InstallEndButtons();
}

void Dialog::InstallEndButtons() {
    m_modal->widget = static_cast<DialogWidget*>(impl().root.data());
    for (int id : {kIdOk, kIdCancel}) {
        SetNotifyHandler(id, Notification::Clicked, [this, id] { EndDialog(id); });
    }
}

Dialog::~Dialog() = default;

int Dialog::DoModal() {
    m_modal->ended = false;
    m_modal->code = kIdCancel;
    if (m_modal->onInit)
        m_modal->onInit();
    if (m_modal->ended || !m_modal->widget)
        return m_modal->code;
    // As the window system does when the initialisation has not placed the focus itself.
    if (!m_modal->widget->focusWidget()) {
        if (QWidget* first = impl().FirstTabStop())
            first->setFocus(Qt::TabFocusReason);
    }
    QTimer::singleShot(0, m_modal->widget, [this] {
        if (m_modal->onShown)
            m_modal->onShown();
        if (m_modal->app && !m_modal->ended)
            m_modal->app->DialogShown(*this);
    });
    m_modal->widget->exec();
    // As the window system gives the activation back to the owner of a modal dialog that ends,
    // so that the owner's shortcuts work again at once.
    if (m_modal->widget && m_modal->widget->parentWidget())
        QApplication::setActiveWindow(m_modal->widget->parentWidget()->window());
    return m_modal->code;
}

void Dialog::EndDialog(int code) {
    m_modal->ended = true;
    m_modal->code = code;
    if (m_modal->widget && m_modal->widget->isVisible())
        m_modal->widget->done(code);
}

void Dialog::SetInitHandler(std::function<void()> handler) {
    m_modal->onInit = std::move(handler);
}
void Dialog::SetShownHandler(std::function<void()> handler) {
    m_modal->onShown = std::move(handler);
}

Rect Dialog::GetWindowRect() const {
    if (!m_modal->widget)
        return {};
    return FromQRect(m_modal->widget->frameGeometry());
}

Application* Dialog::App() const {
    return m_modal->app;
}

void Dialog::SetPaintHandler(std::function<void(Surface&)> handler) {
    if (m_modal->widget)
        m_modal->widget->onPaint = std::move(handler);
}

void Dialog::Invalidate() {
    if (m_modal->widget)
        m_modal->widget->RequestPaint();
}

void Dialog::CenterWindow() {
    QWidget* widget = m_modal->widget;
    if (!widget)
        return;
    QWidget* owner = widget->parentWidget() ? widget->parentWidget()->window() : nullptr;
    QScreen* screen = owner ? owner->screen() : widget->screen();
    const QRect work = screen ? screen->availableGeometry() : QRect();
    const QRect area = owner ? owner->frameGeometry() : work;
    // Until the dialog is shown the toolkit knows no frame for it; the owner's is the same kind.
    QSize size = widget->frameGeometry().size();
    if (size == widget->size() && owner)
        size += owner->frameGeometry().size() - owner->size();
    QPoint place(area.left() + (area.width() - size.width()) / 2,
                 area.top() + (area.height() - size.height()) / 2);
    // A window manager may leave a window where it is asked to be, even off the screen: the
    // dialog stays within the work area of its owner's screen, its top left corner first.
    if (!work.isEmpty()) {
        place.setX(std::max(work.left(), std::min(place.x(), work.right() + 1 - size.width())));
        place.setY(std::max(work.top(), std::min(place.y(), work.bottom() + 1 - size.height())));
    }
    widget->move(place);
}

Rect Dialog::GetScreenRect() const {
    QWidget* widget = m_modal->widget;
    if (!widget)
        return {};
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    return Rect{origin.x(), origin.y(), origin.x() + widget->width(),
                origin.y() + widget->height()};
}

void Dialog::SetClientSize(Size size) {
    if (m_modal->widget)
        m_modal->widget->setFixedSize(size.cx, size.cy);
}

}  // namespace platform
