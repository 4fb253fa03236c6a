#include "platform/testing/frame_probe.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include "platform/control_host_impl.h"
#include "platform/frame_window_impl.h"
#include "platform/surface_impl.h"

namespace platform::test {

std::vector<MenuTitle> MenuTitles(const FrameWindow& frame) {
    std::vector<MenuTitle> titles;
    QMainWindow* widget = frame.impl().widget;
    if (!widget)
        return titles;
    QMenuBar* menuBar = widget->menuBar();
    for (QAction* action : menuBar->actions()) {
        if (action->isSeparator())
            continue;
        titles.push_back(MenuTitle{FromQt(action->text()), action->isEnabled(),
                                   FromQRect(menuBar->actionGeometry(action))});
    }
    return titles;
}

MenuItemState GetMenuItemState(const FrameWindow& frame, int id) {
    const FrameWindow::Impl& impl = frame.impl();
    auto it = impl.items.find(id);
    // An ID can be present with a null action, which counts as missing too; the default state has
    // exists false.
    if (it == impl.items.end() || !it->second)
        return {};
    const QAction* action = it->second;
    return MenuItemState{true, action->isEnabled(), frame.IsMenuItemChecked(id),
                         FromQt(action->text())};
}

bool IsMenuReplaced(const FrameWindow& frame) {
    return !frame.impl().temporary.empty();
}

void DropDownMenu(FrameWindow& frame, int index, bool show) {
    FrameWindow::Impl& impl = frame.impl();
    const auto& bar = impl.CurrentBar();
    // An index outside the current bar and an empty place in it are both ignored.
    if (index < 0 || index >= static_cast<int>(bar.size()) || !bar[index])
        return;
    QMenu* menu = bar[index];
    if (show) {
        impl.widget->menuBar()->setActiveAction(menu->menuAction());
    } else {
        impl.UpdateEnabling(menu);
    }
}

bool ChooseMenuItem(FrameWindow& frame, int id) {
    FrameWindow::Impl& impl = frame.impl();
    auto it = impl.items.find(id);
    // Besides unknown and greyed items, everything is refused while the temporary menus are in
    // place, even if the action itself is enabled.
    if (it == impl.items.end() || !it->second || !it->second->isEnabled() || IsMenuReplaced(frame))
        return false;
    // Cleared first so that a true left by an earlier choice is not reported for this one; the
    // flag is read back once trigger() has returned.
    impl.lastChoiceRan = false;
    it->second->trigger();
    return impl.lastChoiceRan;
}

std::string Title(const FrameWindow& frame) {
    QMainWindow* widget = frame.impl().widget;
    return widget ? FromQt(widget->windowTitle()) : "";
}

bool HasMaximizeBox(const FrameWindow& frame) {
    QMainWindow* widget = frame.impl().widget;
    return widget && (widget->windowFlags() & Qt::WindowMaximizeButtonHint);
}

bool HasIcon(const FrameWindow& frame) {
    QMainWindow* widget = frame.impl().widget;
    return widget && !widget->windowIcon().isNull();
}

bool IsTopmost(const FrameWindow& frame) {
    QMainWindow* widget = frame.impl().widget;
    return widget && (widget->windowFlags() & Qt::WindowStaysOnTopHint);
}

bool IsVisible(const FrameWindow& frame) {
    QMainWindow* widget = frame.impl().widget;
    return widget && widget->isVisible();
}

bool WaitUntilActive(FrameWindow& frame) {
    QMainWindow* widget = frame.impl().widget;
    return widget && QTest::qWaitForWindowActive(widget, 5000);
}

bool IsCloseEnabled(const FrameWindow& frame) {
    return frame.impl().closeEnabled;
}

Size GetClientSize(const FrameWindow& frame) {
    QMainWindow* widget = frame.impl().widget;
    // The client area is the central widget, without menu bar and frame; with no such widget the
    // size is 0 by 0.
    if (!widget || !widget->centralWidget())
        return {};
    const QWidget* central = widget->centralWidget();
    return Size{central->width(), central->height()};
}

Rect GetWorkArea(const FrameWindow& frame) {
    QMainWindow* widget = frame.impl().widget;
    QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? FromQRect(screen->availableGeometry()) : Rect{};
}

void Resize(FrameWindow& frame, Size windowSize) {
    FrameWindow::Impl& impl = frame.impl();
    // The size given includes the frame, while QWidget::resize sets the size without it. With
    // margins of 10 by 30 in all, 800 by 600 becomes 790 by 570.
    if (impl.widget)
        impl.widget->resize(QSize(windowSize.cx, windowSize.cy) - impl.FrameMargins());
}

}  // namespace platform::test
