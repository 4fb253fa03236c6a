// Platform-internal: the widgets behind a frame window, for the form, the dialogs and the test
// support library. Only platform/ includes this header.
#pragma once

#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

#include "platform/command_router.h"
#include "platform/frame_window.h"

class QAction;
class QActionGroup;
class QIcon;

namespace platform {

class Application;
class FormView;

struct FrameWindow::Impl {
    Application& app;
    QPointer<QMainWindow> widget;
    CommandRouter commands;
    std::vector<QPointer<QMenu>> menus;      // the normal bar
    std::vector<QPointer<QMenu>> temporary;  // the bar that stands in for it
    QPointer<QAction> rightEnd;              // the separator before the right-justified menus
    std::map<int, QPointer<QAction>> items;  // of the normal bar
    std::map<int, bool> checks;
    FormView* view = nullptr;
    std::function<void()> onDestroy;
    bool maximizeBox = true;
    bool closeEnabled = true;
    bool topmost = false;
    bool destroyed = false;
    bool lastChoiceRan = false;

    explicit Impl(Application& a) : app(a) {}

    // The window manager's hints follow these. Without the close button, a manager that reads
    // the hint greys Close in the title bar and the window menu; closing is refused either way.
    Qt::WindowFlags Flags() const;
    void ApplyFlags();
    QSize FrameMargins() const;
    void ApplyCheck(QAction* action, bool checked);
    // Enables or greys the items of the menu by their rules.
    void UpdateEnabling(QMenu* menu);
    void OnItemTriggered(QAction* action, int id);
    QMenu* BuildPopup(const PopupMenu& popup);
    void ShowBar(const std::vector<QPointer<QMenu>>& bar);
    const std::vector<QPointer<QMenu>>& CurrentBar() const {
        return temporary.empty() ? menus : temporary;
    }
    void Destroy();
};

}  // namespace platform

namespace platform::detail {

QMainWindow* FrameWidgetOf(const FrameWindow& frame);
// The form becomes the frame's client; it hears of the frame's destruction after the frame.
void AttachView(FrameWindow& frame, FormView* view);
void DetachView(FrameWindow& frame, FormView* view);

// The shortcuts of the application's windows, which are off while it pumps messages.
QActionGroup& PumpedOffShortcuts(Application& app);

// The picture of the program, compiled in.
QIcon ProgramIcon();

}  // namespace platform::detail
