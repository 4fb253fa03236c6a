#include "platform/testing/window_probe.h"

#include <QAccessible>
#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "platform/control_host_impl.h"
#include "platform/list_box_widget.h"
#include "platform/surface_impl.h"

namespace platform::test {
namespace {

// Null both for a handle without a link and for a link without a widget, so callers test this one
// result.
ListBoxWidget* WidgetOf(const ListBox& list) {
    return list.link() ? list.link()->widget : nullptr;
}

std::string RoleName(QAccessible::Role role) {
    switch (role) {
        case QAccessible::List:
            return "list";
        case QAccessible::ListItem:
            return "list item";
        case QAccessible::Client:
            return "client";
        case QAccessible::RadioButton:
            return "radio button";
        case QAccessible::CheckBox:
            return "check box";
        default:
            return std::to_string(static_cast<int>(role));
    }
}

AccessibleNode NodeOf(QAccessibleInterface* iface) {
    AccessibleNode node;
    if (!iface || !iface->isValid())
        return node;
    node.role = RoleName(iface->role());
    node.name = FromQt(iface->text(QAccessible::Name));
    const QAccessible::State state = iface->state();
    node.selectable = state.selectable;
    node.selected = state.selected;
    node.focused = state.focused;
    node.checked = state.checked;
    node.invisible = state.invisible;
    for (int i = 0; i < iface->childCount(); ++i)
        node.children.push_back(NodeOf(iface->child(i)));
    return node;
}

std::string EventName(QAccessible::Event type) {
    switch (type) {
        case QAccessible::Focus:
            return "focus";
        case QAccessible::Selection:
            return "selection";
        case QAccessible::SelectionRemove:
            return "selection removed";
        case QAccessible::ObjectReorder:
            return "children changed";
        default:
            return std::to_string(static_cast<int>(type));
    }
}

std::vector<AccessibilityRecorder::Notification>* g_recorded = nullptr;
QAccessible::UpdateHandler g_previousHandler = nullptr;

void Record(QAccessibleEvent* event) {
    if (!g_recorded)
        return;
    QAccessibleInterface* iface = event->accessibleInterface();
    if (!iface)
        return;
    const QAccessible::Role role = iface->role();
    if (role != QAccessible::List && role != QAccessible::ListItem)
        return;
    g_recorded->push_back(
        {EventName(event->type()), RoleName(role), FromQt(iface->text(QAccessible::Name))});
}

// Black also stands for a point outside the image: in one 10 pixels wide, x = 10 is already
// outside.
Color PixelOf(const QImage& image, int x, int y) {
    if (!image.valid(x, y))
        return kBlack;
    return FromQColor(QColor::fromRgb(image.pixel(x, y)));
}

}  // namespace

std::vector<std::string> StaticTexts(const ControlHost& host) {
    std::vector<std::string> texts;
    if (!host.impl().root)
        return texts;
    // Direct children only, in the order they were created, which is the template's.
    for (QObject* child : host.impl().root->children()) {
        if (auto* label = qobject_cast<QLabel*>(child))
            texts.push_back(FromQt(label->text()));
    }
    return texts;
}

int GetFocus(const ControlHost& host) {
    const ControlHost::Impl& impl = host.impl();
    if (!impl.root)
        return kNoControlId;
    for (QWidget* w = impl.root->window()->focusWidget(); w; w = w->parentWidget()) {
        const QVariant id = w->property(kControlIdProperty);
        if (id.isValid())
            return id.toInt();
        if (w == impl.root)
            break;
    }
    return kNoControlId;
}

Rect MapDialogRect(const ControlHost& host, const Rect& du) {
    const DialogUnits& u = host.impl().units;
    return Rect{u.X(du.left), u.Y(du.top), u.X(du.right), u.Y(du.bottom)};
}

std::string Caption(const Dialog& dialog) {
    QWidget* widget = dialog.impl().root;
    return widget ? FromQt(widget->windowTitle()) : "";
}

bool IsShown(const Dialog& dialog) {
    QWidget* widget = dialog.impl().root;
    return widget && widget->isVisible();
}

Color PixelAt(const Dialog& dialog, Point client) {
    QWidget* widget = dialog.impl().root;
    if (!widget)
        return kBlack;
    return PixelOf(widget->grab().toImage(), client.x, client.y);
}

ControlPixels PixelsOf(const ControlHost& host, int id) {
    QWidget* w = host.impl().Control(id);
    if (!w)
        return {};
    const QImage image = w->grab().toImage();
    ControlPixels result{Size{image.width(), image.height()}, {}};
    result.pixels.reserve(static_cast<std::size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            result.pixels.push_back(FromQColor(QColor::fromRgb(image.pixel(x, y))));
    }
    return result;
}

std::string GetClipboardText() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? FromQt(clipboard->text()) : std::string();
}

Color PixelAt(const ImageSurface& image, int x, int y) {
    return PixelOf(*SurfaceAccess::Of(image).image, x, y);
}

int GetItemHeight(const ListBox& list) {
    ListBoxWidget* w = WidgetOf(list);
    return w ? w->itemHeight() : -1;
}

int GetHorizontalExtent(const ListBox& list) {
    ListBoxWidget* w = WidgetOf(list);
    return w ? w->extent() : -1;
}

Rect GetItemRect(const ListBox& list, int index) {
    ListBoxWidget* w = WidgetOf(list);
    return w ? w->ItemRect(index) : Rect{};
}

void SetWindowFont(const ListBox& list, const FontDesc& font) {
    if (ListBoxWidget* w = WidgetOf(list))
        w->setFont(ToQFont(font, w->font()));
}

Point ClientOrigin(const ListBox& list) {
    ListBoxWidget* w = WidgetOf(list);
    if (!w)
        return {};
    // Measured from the viewport itself, so the frame and any margins around the viewport are both
    // counted.
    const QPoint origin = w->viewport()->mapTo(w, QPoint(0, 0));
    return {origin.x(), origin.y()};
}

void RenderTo(const ListBox& list, Surface& target, Point at) {
    ListBoxWidget* w = WidgetOf(list);
    if (!w)
        return;
    // Scroll bars shown or hidden by the last change are placed by a posted layout request.
    QCoreApplication::sendPostedEvents(w, QEvent::LayoutRequest);
    // The default render flags include child widgets, which is how the scroll bars get into the
    // picture.
    w->render(SurfaceAccess::Of(target).painter, QPoint(at.x, at.y));
}

AccessibleNode AccessibleTreeOf(const ListBox& list) {
    ListBoxWidget* w = WidgetOf(list);
    return w ? NodeOf(QAccessible::queryAccessibleInterface(w)) : AccessibleNode{};
}

AccessibleNode AccessibleTreeOf(const ControlHost& host, int id) {
    QWidget* w = host.impl().Control(id);
    return w ? NodeOf(QAccessible::queryAccessibleInterface(w)) : AccessibleNode{};
}

AccessibilityRecorder::AccessibilityRecorder() {
    static std::vector<Notification> recorded;
    recorded.clear();
    g_recorded = &recorded;
    g_previousHandler = QAccessible::installUpdateHandler(Record);
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        return;
    // The toolkit finds the accessibility bus through the session bus, asynchronously.
    QDeadlineTimer deadline(5000);
    while (!QAccessible::isActive() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool AccessibilityRecorder::Listening() const {
    return QAccessible::isActive();
}

AccessibilityRecorder::~AccessibilityRecorder() {
    QAccessible::installUpdateHandler(g_previousHandler);
    g_recorded = nullptr;
}

std::vector<AccessibilityRecorder::Notification> AccessibilityRecorder::TakeListNotifications() {
    QCoreApplication::sendPostedEvents();
    std::vector<Notification> taken;
    if (g_recorded)
        taken.swap(*g_recorded);
    return taken;
}

struct StandaloneListBox::Window {
    explicit Window(const ListBoxStyle& style) : widget(nullptr, style) {}
    ListBoxWidget widget;
};

// The handle is taken from the widget, so m_window must stay declared before m_handle: members are
// initialised in order of declaration.
StandaloneListBox::StandaloneListBox(int width, int height, const ListBoxStyle& style)
    : m_window(std::make_unique<Window>(style)), m_handle(m_window->widget.link()) {
    m_window->widget.resize(width, height);
    m_window->widget.show();
}

// Defined here because unique_ptr needs the complete Window type to destroy it.
StandaloneListBox::~StandaloneListBox() = default;

}  // namespace platform::test
