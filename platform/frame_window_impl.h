// Platform-internal: what the form and the dialogs need of a frame window's widgets. Only
// platform/ includes this header.
#pragma once

class QMainWindow;
class QIcon;
class QWidget;

namespace platform {
class FrameWindow;
class FormView;
}  // namespace platform

namespace platform::detail {

QMainWindow* FrameWidgetOf(const FrameWindow& frame);
// The form becomes the frame's client; it hears of the frame's destruction after the frame.
void AttachView(FrameWindow& frame, FormView* view);
void DetachView(FrameWindow& frame, FormView* view);

// Key codes of the toolkit and the window system's virtual keys, both ways.
int VirtualKeyFromQt(int qtKey);
int QtKeyFromVirtual(int virtualKey);

// The picture of the program, compiled in.
QIcon ProgramIcon();

}  // namespace platform::detail
