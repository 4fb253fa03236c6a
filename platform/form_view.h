// The form that fills a frame window: a template's controls on the frame's client area.
#pragma once

#include <functional>

#include "platform/control_host.h"
#include "platform/dialog_template.h"

namespace platform {

class FrameWindow;

class FormView : public ControlHost {
  public:
    FormView(FrameWindow& frame, const DialogTemplate& form);
    ~FormView() override;

    FrameWindow& Frame() const { return m_frame; }
    // Called when the frame is destroyed, after the frame's own handler.
    void SetDestroyHandler(std::function<void()> handler);
    void RunDestroyHandler();
    // Gives the focus to the first control that takes it with the Tab key.
    void FocusFirstTabStop();

  private:
    FrameWindow& m_frame;
    std::function<void()> m_onDestroy;
};

}  // namespace platform
