// Modal dialogs built from a template. Buttons 1 (OK) and 2 (Cancel), Enter on the default button
// and Escape end the dialog unless the owner handles their clicks itself.
#pragma once

#include <functional>

#include "platform/control_host.h"
#include "platform/dialog_template.h"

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
    bool IsShown() const;

    // Before the dialog appears: fill the controls. When the handler gives a control the focus,
    // the control keeps it; otherwise the first tab stop gets it.
    void SetInitHandler(std::function<void()> handler);
    // Once it is on the screen and taking input; tests drive the dialog from here.
    void SetShownHandler(std::function<void()> handler);

    std::string Caption() const;
    // On the screen, decorations included.
    Rect GetWindowRect() const;
    // The application of the owner; null for a dialog without one.
    Application* App() const;

  private:
    void InstallEndButtons();

    struct Modal;
    std::unique_ptr<Modal> m_modal;
};

}  // namespace platform
