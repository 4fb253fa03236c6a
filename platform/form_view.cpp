#include "platform/form_view.h"

#include <QMainWindow>

#include "platform/control_host_impl.h"
#include "platform/frame_window.h"
#include "platform/frame_window_impl.h"

namespace platform {
namespace {

std::unique_ptr<ControlHost::Impl> BuildForm(FrameWindow& frame, const DialogTemplate& form) {
    auto impl = std::make_unique<ControlHost::Impl>();
    QMainWindow* frameWidget = detail::FrameWidgetOf(frame);
    auto* root = new QWidget(frameWidget);
    impl->Build(root, form);
    frameWidget->setCentralWidget(root);
    return impl;
}

}  // namespace

FormView::FormView(FrameWindow& frame, const DialogTemplate& form)
    : ControlHost(BuildForm(frame, form)), m_frame(frame) {
    detail::AttachView(frame, this);
}

FormView::~FormView() {
    // The frame holds a plain pointer to this view, so it is cleared here; the frame object must
    // outlive the form.
    detail::DetachView(m_frame, this);
}

void FormView::SetDestroyHandler(std::function<void()> handler) {
    m_onDestroy = std::move(handler);
}

void FormView::RunDestroyHandler() {
    if (m_onDestroy)
        m_onDestroy();
}

void FormView::FocusFirstTabStop() {
    if (QWidget* first = impl().FirstTabStop())
        first->setFocus(Qt::TabFocusReason);
}

}  // namespace platform
