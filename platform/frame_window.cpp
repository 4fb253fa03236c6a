#include "platform/frame_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <map>

#include "platform/application.h"
#include "platform/form_view.h"
#include "platform/frame_window_impl.h"
#include "platform/qt_text.h"
#include "platform/surface_impl.h"

namespace platform {
namespace {

// The toolkit's own styles put every title of a menu bar at the left; with this hint a separator
// in the bar sends the titles after it to the right end, as a right-justified menu stands.
class MenuBarStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_DrawMenuBarSeparator)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

constexpr const char* kRightJustifiedProperty = "valdronRightJustified";
// The actions that carry the window's shortcuts, apart from those of the menu items.
constexpr const char* kShortcutName = "valdronShortcut";

// The menus are children of the main window and would otherwise live as long as it does.
void DeleteMenus(std::vector<QPointer<QMenu>>& bar) {
    for (QPointer<QMenu>& menu : bar)
        delete menu.data();
    bar.clear();
}

class FrameWidget : public QMainWindow {
  public:
    explicit FrameWidget(FrameWindow::Impl& owner) : m_owner(owner) {}

  protected:
    void closeEvent(QCloseEvent* event) override {
        // Destruction happens on our own terms, after the handlers have run.
        event->ignore();
        if (m_owner.closeEnabled)
            m_owner.Destroy();
    }

  private:
    FrameWindow::Impl& m_owner;
};

}  // namespace

Qt::WindowFlags FrameWindow::Impl::Flags() const {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint;
    if (maximizeBox)
        flags |= Qt::WindowMaximizeButtonHint;
    if (closeEnabled)
        flags |= Qt::WindowCloseButtonHint;
    if (topmost)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

void FrameWindow::Impl::ApplyFlags() {
    const Qt::WindowFlags flags = Flags();
    if (widget->windowFlags() == flags)
        return;
    QWindow* native = widget->windowHandle();
    if (!native) {
        widget->setWindowFlags(flags);
        return;
    }
    // The widget's own way of changing its flags hides the window and lets the toolkit make a
    // new native one, which unmaps and maps again; the hints of the window that is there change
    // in place instead.
    widget->overrideWindowFlags(flags);
    native->setFlags(flags);
}

QSize FrameWindow::Impl::FrameMargins() const {
    return widget->frameGeometry().size() - widget->geometry().size();
}

void FrameWindow::Impl::ApplyCheck(QAction* action, bool checked) {
    // Only a marked item is checkable, so that unmarked items show no empty box.
    action->setCheckable(checked);
    action->setChecked(checked);
}

void FrameWindow::Impl::UpdateEnabling(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->data().isValid())
            continue;
        action->setEnabled(commands.IsEnabled(action->data().toInt()));
    }
}

void FrameWindow::Impl::OnItemTriggered(QAction* action, int id) {
    // The toolkit flips a checkable item by itself; the program alone sets the marks.
    ApplyCheck(action, checks[id]);
    lastChoiceRan = commands.Execute(id);
}

QMenu* FrameWindow::Impl::BuildPopup(const PopupMenu& popup) {
    auto* menu = new QMenu(ToQt(popup.text), widget);
    for (const MenuItem& item : popup.items) {
        if (!item.text) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(ToQt(item.text));
        action->setData(item.id);
        const int id = item.id;
        QObject::connect(action, &QAction::triggered, action,
                         [this, action, id] { OnItemTriggered(action, id); });
        items[id] = action;
        ApplyCheck(action, checks[id]);
    }
    menu->menuAction()->setEnabled(!popup.grayed);
    menu->setProperty(kRightJustifiedProperty, popup.rightJustified);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] { UpdateEnabling(menu); });
    return menu;
}

void FrameWindow::Impl::ShowBar(const std::vector<QPointer<QMenu>>& bar) {
    QMenuBar* menuBar = widget->menuBar();
    for (QAction* action : menuBar->actions())
        menuBar->removeAction(action);
    bool atRightEnd = false;
    for (const QPointer<QMenu>& menu : bar) {
        if (!menu)
            continue;
        if (!atRightEnd && menu->property(kRightJustifiedProperty).toBool()) {
            menuBar->addAction(rightEnd);
            atRightEnd = true;
        }
        menuBar->addAction(menu->menuAction());
    }
}

void FrameWindow::Impl::Destroy() {
    if (destroyed)
        return;
    destroyed = true;
    if (onDestroy)
        onDestroy();
    if (view)
        view->RunDestroyHandler();
    if (widget) {
        widget->hide();
        widget->deleteLater();
    }
    app.Quit(0);
}

FrameWindow::FrameWindow(Application& app) : m_impl(std::make_unique<Impl>(app)) {
    m_impl->widget = new FrameWidget(*m_impl);
    QMenuBar* menuBar = m_impl->widget->menuBar();
    menuBar->setNativeMenuBar(false);
    auto* style = new MenuBarStyle;
    style->setParent(menuBar);
    menuBar->setStyle(style);
    m_impl->rightEnd = new QAction(menuBar);
    m_impl->rightEnd->setSeparator(true);
    m_impl->ApplyFlags();
}

FrameWindow::~FrameWindow() {
    delete m_impl->widget.data();
}

Application& FrameWindow::App() const {
    return m_impl->app;
}

void FrameWindow::SetTitle(std::string_view title) {
    m_impl->widget->setWindowTitle(ToQt(title));
}
void FrameWindow::SetMaximizeBox(bool present) {
    m_impl->maximizeBox = present;
    m_impl->ApplyFlags();
}

void FrameWindow::SetProgramIcon() {
    m_impl->widget->setWindowIcon(detail::ProgramIcon());
}
void FrameWindow::SetMenu(MenuBar bar) {
    DeleteMenus(m_impl->menus);
    m_impl->items.clear();
    for (const PopupMenu& popup : bar)
        m_impl->menus.emplace_back(m_impl->BuildPopup(popup));
    if (m_impl->temporary.empty())
        m_impl->ShowBar(m_impl->menus);
}

void FrameWindow::ReplaceMenu(MenuBar temporary) {
    DeleteMenus(m_impl->temporary);
    // Its items must not take over the IDs of the normal menu's items.
    auto normalItems = m_impl->items;
    for (const PopupMenu& popup : temporary)
        m_impl->temporary.emplace_back(m_impl->BuildPopup(popup));
    m_impl->items = std::move(normalItems);
    m_impl->ShowBar(m_impl->temporary);
}

void FrameWindow::RestoreMenu() {
    m_impl->ShowBar(m_impl->menus);
    DeleteMenus(m_impl->temporary);
}

void FrameWindow::CheckMenuItem(int id, bool checked) {
    m_impl->checks[id] = checked;
    auto it = m_impl->items.find(id);
    if (it != m_impl->items.end() && it->second)
        m_impl->ApplyCheck(it->second, checked);
}

bool FrameWindow::IsMenuItemChecked(int id) const {
    auto it = m_impl->checks.find(id);
    return it != m_impl->checks.end() && it->second;
}

void FrameWindow::SetAccelerators(std::span<const Accelerator> table) {
    QMainWindow* widget = m_impl->widget;
    for (QAction* old : widget->findChildren<QAction*>(kShortcutName, Qt::FindDirectChildrenOnly))
        delete old;
    for (const Accelerator& accelerator : table) {
        auto* action = new QAction(widget);
        action->setObjectName(kShortcutName);
        action->setShortcuts(QKeySequence::listFromString(accelerator.keys));
        // The key is used up even when the command is disabled, as the window system's
        // translation does: the focused control never sees it.
        const int id = accelerator.command;
        QObject::connect(action, &QAction::triggered, action,
                         [impl = m_impl.get(), id] { impl->commands.Execute(id); });
        widget->addAction(action);
        detail::PumpedOffShortcuts(m_impl->app).addAction(action);
    }
}

CommandRouter& FrameWindow::Commands() {
    return m_impl->commands;
}

void FrameWindow::PostCommand(int id) {
    if (!m_impl->widget)
        return;
    Impl* impl = m_impl.get();
    // As the window system drops the messages of a destroyed window, a command that was still
    // waiting when the window went is never run: its handlers' state may be gone.
    QMetaObject::invokeMethod(
        m_impl->widget,
        [impl, id] {
            if (!impl->destroyed)
                impl->commands.Execute(id);
        },
        Qt::QueuedConnection);
}

void FrameWindow::EnableClose(bool enable) {
    m_impl->closeEnabled = enable;
    if (m_impl->widget)
        m_impl->ApplyFlags();
}

namespace {

// How far a rectangle lies outside an area, in the larger of the two directions; 0 when they meet.
long long Distance(const Rect& r, const QRect& area) {
    const long long dx =
        std::max({0LL, 0LL + area.left() - r.right + 1, 0LL + r.left - area.right()});
    const long long dy =
        std::max({0LL, 0LL + area.top() - r.bottom + 1, 0LL + r.top - area.bottom()});
    return std::max(dx, dy);
}

// Where the window goes: where it was asked to when some screen shows part of it; otherwise into
// the work area of the nearest screen, as close to the asked place as that allows.
QPoint OntoScreen(const Rect& r) {
    QScreen* nearest = nullptr;
    long long best = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const long long d = Distance(r, screen->geometry());
        if (d == 0)
            return QPoint(r.left, r.top);
        if (!nearest || d < best) {
            nearest = screen;
            best = d;
        }
    }
    if (!nearest)
        return QPoint(r.left, r.top);
    const QRect area = nearest->availableGeometry();
    const int x = std::max(area.left(), std::min(r.left, area.left() + area.width() - r.Width()));
    const int y = std::max(area.top(), std::min(r.top, area.top() + area.height() - r.Height()));
    return QPoint(x, y);
}

}  // namespace

Rect FrameWindow::GetWindowRect() const {
    return m_impl->widget ? FromQRect(m_impl->widget->frameGeometry()) : Rect{};
}

Rect FrameWindow::GetNormalRect() const {
    if (!m_impl->widget)
        return {};
    if (!m_impl->widget->isMinimized())
        return GetWindowRect();
    const QRect inner = m_impl->widget->normalGeometry();
    const QRect frame = m_impl->widget->frameGeometry();
    const QRect outer = inner.adjusted(frame.left() - m_impl->widget->geometry().left(),
                                       frame.top() - m_impl->widget->geometry().top(), 0, 0);
    return Rect{outer.left(), outer.top(), outer.left() + frame.width(),
                outer.top() + frame.height()};
}

void FrameWindow::SetNormalRect(const Rect& rect) {
    if (!m_impl->widget)
        return;
    const QSize inner = QSize(rect.Width(), rect.Height()) - m_impl->FrameMargins();
    m_impl->widget->resize(inner);
    const QPoint position = OntoScreen(rect);
    m_impl->widget->move(position);
}

void FrameWindow::SetClientSize(Size size) {
    if (!m_impl->widget)
        return;
    QMenuBar* menuBar = m_impl->widget->menuBar();
    const int barHeight =
        menuBar->isVisible() || !m_impl->widget->isVisible() ? menuBar->sizeHint().height() : 0;
    m_impl->widget->resize(size.cx, size.cy + barHeight);
}

void FrameWindow::FixSize(Size windowSize) {
    if (!m_impl->widget)
        return;
    m_impl->widget->setFixedSize(QSize(windowSize.cx, windowSize.cy) - m_impl->FrameMargins());
}

void FrameWindow::SetTopmost(bool topmost) {
    if (!m_impl->widget)
        return;
    m_impl->topmost = topmost;
    m_impl->ApplyFlags();
    if (topmost)
        m_impl->widget->show();
}

bool FrameWindow::CanPlaceItself() const {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void FrameWindow::Show() {
    if (!m_impl->widget)
        return;
    // As a form does when it is first activated: the first control that takes the focus gets it.
    if (m_impl->view && !m_impl->widget->focusWidget())
        m_impl->view->FocusFirstTabStop();
    m_impl->widget->show();
    m_impl->widget->raise();
    m_impl->widget->activateWindow();
}

void FrameWindow::Close() {
    if (m_impl->widget)
        m_impl->widget->close();
}

bool FrameWindow::IsDestroyed() const {
    return m_impl->destroyed;
}
void FrameWindow::SetDestroyHandler(std::function<void()> handler) {
    m_impl->onDestroy = std::move(handler);
}

namespace detail {

QMainWindow* FrameWidgetOf(const FrameWindow& frame) {
    return frame.impl().widget;
}

void AttachView(FrameWindow& frame, FormView* view) {
    frame.impl().view = view;
}

void DetachView(FrameWindow& frame, FormView* view) {
    if (frame.impl().view == view)
        frame.impl().view = nullptr;
}

}  // namespace detail

}  // namespace platform
