#include "platform/frame_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <algorithm>
#include <map>

#include "platform/application.h"
#include "platform/control_host_impl.h"
#include "platform/form_view.h"
#include "platform/frame_window_impl.h"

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

class FrameWidget : public QMainWindow {
  public:
    explicit FrameWidget(FrameWindow::Impl& owner) : m_owner(owner) {}

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    FrameWindow::Impl& m_owner;
};

// Sees every key before the control it is meant for, as the window system's accelerator
// translation in the message loop does.
class AcceleratorFilter : public QObject {
  public:
    explicit AcceleratorFilter(FrameWindow::Impl& owner) : m_owner(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    FrameWindow::Impl& m_owner;
};

Rect ToRect(const QRect& r) {
    return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

unsigned ModifiersFromQt(Qt::KeyboardModifiers m) {
    unsigned result = kModNone;
    if (m & Qt::ShiftModifier)
        result |= kModShift;
    if (m & Qt::ControlModifier)
        result |= kModCtrl;
    if (m & Qt::AltModifier)
        result |= kModAlt;
    return result;
}

struct KeyPair {
    int qt;
    int vk;
};

constexpr KeyPair kKeyPairs[] = {
    {Qt::Key_Backspace, kVkBack}, {Qt::Key_Tab, kVkTab},       {Qt::Key_Return, kVkReturn},
    {Qt::Key_Enter, kVkReturn},   {Qt::Key_Escape, kVkEscape}, {Qt::Key_Space, kVkSpace},
    {Qt::Key_Left, kVkLeft},      {Qt::Key_Up, kVkUp},         {Qt::Key_Right, kVkRight},
    {Qt::Key_Down, kVkDown},      {Qt::Key_Insert, kVkInsert}, {Qt::Key_Delete, kVkDelete},
};

}  // namespace

namespace detail {

int VirtualKeyFromQt(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return kVkF1 + (qtKey - Qt::Key_F1);
    for (const KeyPair& p : kKeyPairs) {
        if (p.qt == qtKey)
            return p.vk;
    }
    return 0;
}

int QtKeyFromVirtual(int vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return vk;
    if (vk >= kVkF1 && vk <= kVkF12)
        return Qt::Key_F1 + (vk - kVkF1);
    for (const KeyPair& p : kKeyPairs) {
        if (p.vk == vk)
            return p.qt;
    }
    return Qt::Key_unknown;
}

}  // namespace detail

struct FrameWindow::Impl {
    Application& app;
    FrameWindow& self;
    QPointer<FrameWidget> widget;
    std::unique_ptr<AcceleratorFilter> filter;
    CommandRouter commands;
    std::vector<Accelerator> accelerators;
    std::vector<QPointer<QMenu>> menus;      // the normal bar
    std::vector<QPointer<QMenu>> temporary;  // the bar that stands in for it
    QPointer<QAction> rightEnd;              // the separator before the right-justified menus
    std::map<int, QPointer<QAction>> items;  // of the normal bar
    std::map<int, bool> checks;
    FormView* view = nullptr;
    std::function<void()> onDestroy;
    bool maximizeBox = true;
    bool closeEnabled = true;
    bool destroyed = false;
    bool lastChoiceRan = false;

    Impl(Application& a, FrameWindow& s) : app(a), self(s) {}

    void ApplyFlags(bool topmost) {
        Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                Qt::WindowCloseButtonHint;
        if (maximizeBox)
            flags |= Qt::WindowMaximizeButtonHint;
        if (topmost)
            flags |= Qt::WindowStaysOnTopHint;
        widget->setWindowFlags(flags);
    }

    QSize FrameMargins() const {
        return widget->frameGeometry().size() - widget->geometry().size();
    }

    void ApplyCheck(QAction* action, bool checked) {
        // Only a marked item is checkable, so that unmarked items show no empty box.
        action->setCheckable(checked);
        action->setChecked(checked);
    }

    void UpdateEnabling(QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || !action->data().isValid())
                continue;
            action->setEnabled(commands.IsEnabled(action->data().toInt()));
        }
    }

    void OnItemTriggered(QAction* action, int id) {
        // The toolkit flips a checkable item by itself; the program alone sets the marks.
        ApplyCheck(action, checks[id]);
        lastChoiceRan = commands.Execute(id);
    }

    QMenu* BuildPopup(const PopupMenu& popup) {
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

    void ShowBar(const std::vector<QPointer<QMenu>>& bar) {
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

    const std::vector<QPointer<QMenu>>& CurrentBar() const {
        return temporary.empty() ? menus : temporary;
    }

    bool TranslateAccelerator(QKeyEvent* key) {
        const int vk = detail::VirtualKeyFromQt(key->key());
        const unsigned modifiers = ModifiersFromQt(key->modifiers());
        for (const Accelerator& a : accelerators) {
            if (a.key == vk && a.modifiers == modifiers) {
                // The key is used up even when the command is disabled, as the window system's
                // translation does: the focused control never sees it.
                commands.Execute(a.command);
                return true;
            }
        }
        return false;
    }

    bool Filter(QObject* watched, QEvent* event) {
        if (event->type() != QEvent::KeyPress || destroyed || app.IsPumping())
            return false;
        auto* target = qobject_cast<QWidget*>(watched);
        if (!target || target->window() != widget)
            return false;
        return TranslateAccelerator(static_cast<QKeyEvent*>(event));
    }

    void Destroy() {
        if (destroyed)
            return;
        destroyed = true;
        qApp->removeEventFilter(filter.get());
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
};

void FrameWidget::closeEvent(QCloseEvent* event) {
    // Destruction happens on our own terms, after the handlers have run.
    event->ignore();
    if (m_owner.closeEnabled)
        m_owner.Destroy();
}

bool AcceleratorFilter::eventFilter(QObject* watched, QEvent* event) {
    return m_owner.Filter(watched, event);
}

FrameWindow::FrameWindow(Application& app) : m_impl(std::make_unique<Impl>(app, *this)) {
    m_impl->widget = new FrameWidget(*m_impl);
    QMenuBar* menuBar = m_impl->widget->menuBar();
    menuBar->setNativeMenuBar(false);
    auto* style = new MenuBarStyle;
    style->setParent(menuBar);
    menuBar->setStyle(style);
    m_impl->rightEnd = new QAction(menuBar);
    m_impl->rightEnd->setSeparator(true);
    m_impl->ApplyFlags(false);
    m_impl->filter = std::make_unique<AcceleratorFilter>(*m_impl);
    qApp->installEventFilter(m_impl->filter.get());
}

FrameWindow::~FrameWindow() {
    qApp->removeEventFilter(m_impl->filter.get());
    delete m_impl->widget.data();
}

Application& FrameWindow::App() const {
    return m_impl->app;
}

void FrameWindow::SetTitle(std::string_view title) {
    m_impl->widget->setWindowTitle(ToQt(title));
}
std::string FrameWindow::Title() const {
    return m_impl->widget ? FromQt(m_impl->widget->windowTitle()) : "";
}

void FrameWindow::SetMaximizeBox(bool present) {
    m_impl->maximizeBox = present;
    m_impl->ApplyFlags(IsTopmost());
}

bool FrameWindow::HasMaximizeBox() const {
    return m_impl->widget && (m_impl->widget->windowFlags() & Qt::WindowMaximizeButtonHint);
}

void FrameWindow::SetProgramIcon() {
    m_impl->widget->setWindowIcon(detail::ProgramIcon());
}
bool FrameWindow::HasIcon() const {
    return m_impl->widget && !m_impl->widget->windowIcon().isNull();
}

void FrameWindow::SetMenu(MenuBar bar) {
    for (QPointer<QMenu>& menu : m_impl->menus)
        delete menu.data();
    m_impl->menus.clear();
    m_impl->items.clear();
    for (const PopupMenu& popup : bar)
        m_impl->menus.emplace_back(m_impl->BuildPopup(popup));
    if (m_impl->temporary.empty())
        m_impl->ShowBar(m_impl->menus);
}

void FrameWindow::ReplaceMenu(MenuBar temporary) {
    for (QPointer<QMenu>& menu : m_impl->temporary)
        delete menu.data();
    m_impl->temporary.clear();
    // Its items must not take over the IDs of the normal menu's items.
    auto normalItems = m_impl->items;
    for (const PopupMenu& popup : temporary)
        m_impl->temporary.emplace_back(m_impl->BuildPopup(popup));
    m_impl->items = std::move(normalItems);
    m_impl->ShowBar(m_impl->temporary);
}

void FrameWindow::RestoreMenu() {
    m_impl->ShowBar(m_impl->menus);
    for (QPointer<QMenu>& menu : m_impl->temporary)
        delete menu.data();
    m_impl->temporary.clear();
}

bool FrameWindow::IsMenuReplaced() const {
    return !m_impl->temporary.empty();
}

std::vector<MenuTitle> FrameWindow::MenuTitles() const {
    std::vector<MenuTitle> titles;
    if (!m_impl->widget)
        return titles;
    QMenuBar* menuBar = m_impl->widget->menuBar();
    for (QAction* action : menuBar->actions()) {
        if (action->isSeparator())
            continue;
        titles.push_back(MenuTitle{FromQt(action->text()), action->isEnabled(),
                                   ToRect(menuBar->actionGeometry(action))});
    }
    return titles;
}

MenuItemState FrameWindow::GetMenuItemState(int id) const {
    auto it = m_impl->items.find(id);
    if (it == m_impl->items.end() || !it->second)
        return {};
    QAction* action = it->second;
    return MenuItemState{true, action->isEnabled(), m_impl->checks[id], FromQt(action->text())};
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

void FrameWindow::DropDownMenu(int index, bool show) {
    const auto& bar = m_impl->CurrentBar();
    if (index < 0 || index >= static_cast<int>(bar.size()) || !bar[index])
        return;
    QMenu* menu = bar[index];
    if (show) {
        m_impl->widget->menuBar()->setActiveAction(menu->menuAction());
    } else {
        m_impl->UpdateEnabling(menu);
    }
}

bool FrameWindow::ChooseMenuItem(int id) {
    auto it = m_impl->items.find(id);
    if (it == m_impl->items.end() || !it->second || !it->second->isEnabled() || IsMenuReplaced())
        return false;
    m_impl->lastChoiceRan = false;
    it->second->trigger();
    return m_impl->lastChoiceRan;
}

void FrameWindow::SetAccelerators(std::span<const Accelerator> table) {
    m_impl->accelerators.assign(table.begin(), table.end());
}

CommandRouter& FrameWindow::Commands() {
    return m_impl->commands;
}

bool FrameWindow::ExecuteCommand(int id) {
    return m_impl->commands.Execute(id);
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
}
bool FrameWindow::IsCloseEnabled() const {
    return m_impl->closeEnabled;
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
    return m_impl->widget ? ToRect(m_impl->widget->frameGeometry()) : Rect{};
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

Rect FrameWindow::GetWorkArea() const {
    QScreen* screen = m_impl->widget ? m_impl->widget->screen() : QGuiApplication::primaryScreen();
    return screen ? ToRect(screen->availableGeometry()) : Rect{};
}

void FrameWindow::SetClientSize(Size size) {
    if (!m_impl->widget)
        return;
    QMenuBar* menuBar = m_impl->widget->menuBar();
    const int barHeight =
        menuBar->isVisible() || !m_impl->widget->isVisible() ? menuBar->sizeHint().height() : 0;
    m_impl->widget->resize(size.cx, size.cy + barHeight);
}

Size FrameWindow::GetClientSize() const {
    if (!m_impl->widget || !m_impl->widget->centralWidget())
        return {};
    QWidget* central = m_impl->widget->centralWidget();
    return Size{central->width(), central->height()};
}

void FrameWindow::FixSize(Size windowSize) {
    if (!m_impl->widget)
        return;
    m_impl->widget->setFixedSize(QSize(windowSize.cx, windowSize.cy) - m_impl->FrameMargins());
}

void FrameWindow::Resize(Size windowSize) {
    if (!m_impl->widget)
        return;
    m_impl->widget->resize(QSize(windowSize.cx, windowSize.cy) - m_impl->FrameMargins());
}

void FrameWindow::SetTopmost(bool topmost) {
    if (!m_impl->widget)
        return;
    const bool wasVisible = m_impl->widget->isVisible();
    const QPoint position = m_impl->widget->pos();
    m_impl->ApplyFlags(topmost);
    // Changing the flags takes the window off the screen; it comes back where it was.
    m_impl->widget->move(position);
    if (wasVisible || topmost)
        m_impl->widget->show();
}

bool FrameWindow::IsTopmost() const {
    return m_impl->widget && (m_impl->widget->windowFlags() & Qt::WindowStaysOnTopHint);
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

bool FrameWindow::IsVisible() const {
    return m_impl->widget && m_impl->widget->isVisible();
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
