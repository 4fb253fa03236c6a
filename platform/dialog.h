// Modal dialogs built from a template. Buttons 1 (OK) and 2 (Cancel), Enter on the default button
// and Escape end the dialog unless the owner handles their clicks itself.
#pragma once

#include <functional>

#include "platform/control_host.h"
#include "platform/dialog_template.h"
#include "platform/surface.h"

namespace platform {

class Application;
class FrameWindow;

class Dialog : public ControlHost {
  public:
    // The dialog is centred over its owner, which it blocks while shown; owner may be null.
    Dialog(const DialogTemplate& dialog, FrameWindow* owner);
    // A dialog that another dialog opens, centred over that one.
    Dialog(const DialogTemplate& dialog, Dialog& owner);
    ~Dialog() override;

    // Runs the initialisation handler, shows the dialog and returns the code handed to EndDialog
    // (kIdCancel when the user closes it otherwise).
    int DoModal();
    void EndDialog(int code);

    // Before the dialog appears: fill the controls. When the handler gives a control the focus,
    // the control keeps it; otherwise the first tab stop gets it.
    void SetInitHandler(std::function<void()> handler);
    // Once it is on the screen and taking input; tests drive the dialog from here.
    void SetShownHandler(std::function<void()> handler);

    // On the screen, decorations included.
    Rect GetWindowRect() const;
    // The application of the owner; null for a dialog without one.
    Application* App() const;

    // The handler paints the client area on a surface whose background is already erased. It
    // runs right after the request, outside the toolkit's own painting, so that it may ask the
    // user a question (a file name) before it draws; the window shows the finished picture.
    void SetPaintHandler(std::function<void(Surface&)> handler);
    // Erases the client area and has the paint handler draw it again.
    void Invalidate();

    // Over the owner, or over the screen when there is none; later showings keep the place.
    void CenterWindow();
    // The client area on the screen. The toolkit knows the window's frame only once it is shown,
    // so a dialog is measured and sized by its client area, the frame being the same on all sides.
    Rect GetScreenRect() const;
    // Keeps the position; the size stays fixed for the user.
    void SetClientSize(Size size);

  private:
    void InstallEndButtons();

    struct Modal;
    std::unique_ptr<Modal> m_modal;
};

}  // namespace platform
