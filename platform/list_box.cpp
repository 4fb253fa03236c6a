#include "platform/list_box.h"

#include <QCoreApplication>

#include "platform/list_box_factory.h"
#include "platform/list_box_widget.h"
#include "platform/surface_impl.h"

namespace platform {

ListBox::ListBox(std::shared_ptr<Link> link) : m_link(std::move(link)) {}

namespace {

// An absent link and a link whose widget is null both come out as null, so callers need a single
// test.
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
    // With three rows, indexes 0 to 2 pass and 3 gives an empty string, which a caller cannot tell
    // from an empty row.
    if (!w || index < 0 || index >= static_cast<int>(w->rows().size()))
        return {};
    return w->rows()[index];
}

int ListBox::GetCount() const {
    ListBoxWidget* w = WidgetOf(m_link);
    // A list without rows gives 0, so -1 tells that there is no widget.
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

void ListBox::SetItemHeight(int pixels) {
    if (ListBoxWidget* w = WidgetOf(m_link))
        w->SetItemHeight(pixels);
}

void ListBox::SetHorizontalExtent(int pixels) {
    if (ListBoxWidget* w = WidgetOf(m_link))
        w->SetExtent(pixels);
}

void ListBox::SetDrawItemHandler(DrawItemHandler handler) {
    // A handler set while there is no widget is dropped, not kept for later.
    if (ListBoxWidget* w = WidgetOf(m_link))
        w->SetDrawHandler(std::move(handler));
}

namespace detail {

QWidget* CreateListBoxWidget(QWidget* parent, const ListBoxStyle& style) {
    return new ListBoxWidget(parent, style);
}

ListBox ListBoxFromWidget(QWidget* widget) {
    // The cast gives null for a null pointer as well as for another kind of widget; both yield a
    // default handle.
    auto* list = dynamic_cast<ListBoxWidget*>(widget);
    return list ? ListBox(list->link()) : ListBox();
}

}  // namespace detail

}  // namespace platform
