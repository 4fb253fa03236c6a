#include "platform/list_box.h"

#include <QCoreApplication>

#include "platform/list_box_factory.h"
#include "platform/list_box_widget.h"
#include "platform/surface_impl.h"

namespace platform {

ListBox::ListBox(std::shared_ptr<Link> link) : m_link(std::move(link)) {}

namespace {

ListBoxWidget* WidgetOf(const std::shared_ptr<ListBox::Link>& link) {
    return link ? link->widget : nullptr;
}

}  // namespace

int ListBox::InsertString(int index, std::string_view text) {
    ListBoxWidget* w = WidgetOf(m_link);
    return w ? w->Insert(index, text) : -1;
}

int ListBox::DeleteString(int index) {
    ListBoxWidget* w = WidgetOf(m_link);
    return w ? w->Delete(index) : -1;
}

std::string ListBox::GetText(int index) const {
    ListBoxWidget* w = WidgetOf(m_link);
    if (!w || index < 0 || index >= static_cast<int>(w->rows().size()))
        return {};
    return w->rows()[index];
}

int ListBox::GetCount() const {
    ListBoxWidget* w = WidgetOf(m_link);
    return w ? static_cast<int>(w->rows().size()) : -1;
}

void ListBox::ResetContent() {
    if (ListBoxWidget* w = WidgetOf(m_link))
        w->Reset();
}

int ListBox::GetCurSel() const {
    ListBoxWidget* w = WidgetOf(m_link);
    return w ? w->selection() : -1;
}

int ListBox::SetCurSel(int index) {
    ListBoxWidget* w = WidgetOf(m_link);
    return w ? w->Select(index) : -1;
}

int ListBox::GetItemHeight() const {
    ListBoxWidget* w = WidgetOf(m_link);
    return w ? w->itemHeight() : -1;
}

void ListBox::SetItemHeight(int pixels) {
    if (ListBoxWidget* w = WidgetOf(m_link))
        w->SetItemHeight(pixels);
}

int ListBox::GetHorizontalExtent() const {
    ListBoxWidget* w = WidgetOf(m_link);
    return w ? w->extent() : -1;
}

void ListBox::SetHorizontalExtent(int pixels) {
    if (ListBoxWidget* w = WidgetOf(m_link))
        w->SetExtent(pixels);
}

Rect ListBox::GetItemRect(int index) const {
    ListBoxWidget* w = WidgetOf(m_link);
    return w ? w->ItemRect(index) : Rect{};
}

void ListBox::SetDrawItemHandler(DrawItemHandler handler) {
    if (ListBoxWidget* w = WidgetOf(m_link))
        w->SetDrawHandler(std::move(handler));
}

void ListBox::SetSelChangeHandler(ListNotifyHandler handler) {
    if (ListBoxWidget* w = WidgetOf(m_link))
        w->SetSelChangeHandler(std::move(handler));
}

void ListBox::SetDoubleClickHandler(ListNotifyHandler handler) {
    if (ListBoxWidget* w = WidgetOf(m_link))
        w->SetDoubleClickHandler(std::move(handler));
}

void ListBox::SetWindowFont(const FontDesc& font) {
    if (ListBoxWidget* w = WidgetOf(m_link))
        w->setFont(ToQFont(font, w->font()));
}

Point ListBox::ClientOrigin() const {
    ListBoxWidget* w = WidgetOf(m_link);
    if (!w)
        return {};
    QPoint origin = w->viewport()->mapTo(w, QPoint(0, 0));
    return {origin.x(), origin.y()};
}

void ListBox::RenderTo(Surface& target, Point at) const {
    ListBoxWidget* w = WidgetOf(m_link);
    if (!w)
        return;
    // Scroll bars shown or hidden by the last change are placed by a posted layout request.
    QCoreApplication::sendPostedEvents(w, QEvent::LayoutRequest);
    QPainter* painter = SurfaceAccess::Of(target).painter;
    w->render(painter, QPoint(at.x, at.y));
}

struct StandaloneListBox::Window {
    explicit Window(const ListBoxStyle& style) : widget(nullptr, style) {}
    ListBoxWidget widget;
};

StandaloneListBox::StandaloneListBox(int width, int height, const ListBoxStyle& style)
    : m_window(std::make_unique<Window>(style)), m_handle(m_window->widget.link()) {
    m_window->widget.resize(width, height);
    m_window->widget.show();
}

StandaloneListBox::~StandaloneListBox() = default;

namespace detail {

QWidget* CreateListBoxWidget(QWidget* parent, const ListBoxStyle& style) {
    return new ListBoxWidget(parent, style);
}

ListBox ListBoxFromWidget(QWidget* widget) {
    auto* list = dynamic_cast<ListBoxWidget*>(widget);
    return list ? ListBox(list->link()) : ListBox();
}

}  // namespace detail

}  // namespace platform
