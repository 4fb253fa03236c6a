#include "platform/dialog.h"

#include <QDialog>
#include <QMainWindow>
#include <QTimer>

#include "platform/application.h"
#include "platform/control_host_impl.h"
#include "platform/frame_window.h"
#include "platform/frame_window_impl.h"

namespace platform {
namespace {

class DialogWidget : public QDialog {
  public:
    DialogWidget(QWidget* parent, std::function<void()> onCancel)
        : QDialog(parent), m_onCancel(std::move(onCancel)) {}

  protected:
    // Escape and the close box act as the Cancel button.
    void reject() override { m_onCancel(); }

  private:
    std::function<void()> m_onCancel;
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
    widget->setModal(true);
    impl->Build(widget, dialog);
    return impl;
}

}  // namespace

Dialog::Dialog(const DialogTemplate& dialog, FrameWindow* owner)
    : ControlHost(BuildDialog(dialog, owner ? detail::FrameWidgetOf(*owner) : nullptr,
                              [this] { host().Notify(kIdCancel, Notification::Clicked); })),
      m_modal(std::make_unique<Modal>()) {
    m_modal->app = owner ? &owner->App() : nullptr;
    InstallEndButtons();
}

Dialog::Dialog(const DialogTemplate& dialog, Dialog& owner)
    : ControlHost(BuildDialog(dialog, owner.host().root.data(),
                              [this] { host().Notify(kIdCancel, Notification::Clicked); })),
      m_modal(std::make_unique<Modal>()) {
    m_modal->app = owner.App();
    InstallEndButtons();
}

void Dialog::InstallEndButtons() {
    m_modal->widget = static_cast<DialogWidget*>(host().root.data());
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
        if (QWidget* first = host().FirstTabStop())
            first->setFocus(Qt::TabFocusReason);
    }
    QTimer::singleShot(0, m_modal->widget, [this] {
        if (m_modal->onShown)
            m_modal->onShown();
        if (m_modal->app && !m_modal->ended)
            m_modal->app->DialogShown(*this);
    });
    m_modal->widget->exec();
    return m_modal->code;
}

void Dialog::EndDialog(int code) {
    m_modal->ended = true;
    m_modal->code = code;
    if (m_modal->widget && m_modal->widget->isVisible())
        m_modal->widget->done(code);
}

bool Dialog::IsShown() const {
    return m_modal->widget && m_modal->widget->isVisible();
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
    const QRect r = m_modal->widget->frameGeometry();
    return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

Application* Dialog::App() const {
    return m_modal->app;
}

std::string Dialog::Caption() const {
    return m_modal->widget ? FromQt(m_modal->widget->windowTitle()) : "";
}

}  // namespace platform
