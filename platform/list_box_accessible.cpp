#include "platform/list_box_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "platform/list_box_widget.h"
#include "platform/qt_text.h"

namespace platform::accessibility {

namespace {

class ListBoxAccessible;

// One row of a list. It answers from the list's rows as they are now; when the rows change the
// list drops its rows' objects and makes new ones when it is next asked, so that a reader that
// keeps an object does not read another row's text under it.
class RowAccessible final : public QAccessibleInterface {
  public:
    RowAccessible(ListBoxWidget* list, int row) : m_list(list), m_row(row) {}

    int row() const { return m_row; }
    ListBoxWidget* list() const { return m_list.data(); }

    bool isValid() const override {
        return m_list && m_row < static_cast<int>(m_list->rows().size());
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        QAccessibleInterface* parentInterface = parent();
        return parentInterface ? parentInterface->window() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return m_list ? QAccessible::queryAccessibleInterface(m_list.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid())
            return {};
        return ToQt(SpokenRowText(m_list->rows()[m_row]));
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid())
            return {};
        const Rect r = m_list->ItemRect(m_row);
        const QPoint topLeft = m_list->viewport()->mapToGlobal(QPoint(r.left, r.top));
        return QRect(topLeft, QSize(r.Width(), r.Height()));
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        s.selected = m_row == m_list->selection();
        s.focused = m_list->hasFocus() && m_row == m_list->caret();
        s.disabled = !m_list->isEnabled();
        // A row of a hidden list is not showing either, whether or not it lies in view.
        s.invisible = !m_list->isVisible();
        const Rect r = m_list->ItemRect(m_row);
        s.offscreen = s.invisible || r.bottom <= 0 || r.top >= m_list->viewport()->height();
        return s;
    }

  private:
    QPointer<ListBoxWidget> m_list;
    int m_row;
};

// The list itself: its children are its rows, not the scroll bars and the viewport the toolkit
// would list.
class ListBoxAccessible final : public QAccessibleWidget {
  public:
    explicit ListBoxAccessible(ListBoxWidget* list) : QAccessibleWidget(list, QAccessible::List) {}
    ~ListBoxAccessible() override { DropRows(); }

    ListBoxWidget* list() const { return static_cast<ListBoxWidget*>(widget()); }

    int childCount() const override { return static_cast<int>(list()->rows().size()); }

    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (m_rowIds.size() <= static_cast<std::size_t>(index))
            m_rowIds.resize(index + 1, 0);
        QAccessible::Id& id = m_rowIds[index];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new RowAccessible(list(), index));
        return QAccessible::accessibleInterface(id);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        auto* row = dynamic_cast<const RowAccessible*>(child);
        return row && row->list() == list() && row->isValid() ? row->row() : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = list()->viewport()->mapFromGlobal(QPoint(x, y));
        if (!list()->viewport()->rect().contains(local))
            return nullptr;
        for (int row = list()->TopIndex(); row < childCount(); ++row) {
            const Rect r = list()->ItemRect(row);
            if (local.y() >= r.top && local.y() < r.bottom)
                return child(row);
        }
        return nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        return list()->hasFocus() ? child(list()->caret()) : nullptr;
    }

    // The rows' objects go; the next question about a row makes a new one.
    void DropRows() {
        for (QAccessible::Id id : m_rowIds) {
            if (id)
                QAccessible::deleteAccessibleInterface(id);
        }
        m_rowIds.clear();
    }

    // A notification of changed rows waits in the event queue.
    bool reorderPosted = false;

  private:
    mutable std::vector<QAccessible::Id> m_rowIds;
};

QAccessibleInterface* ListBoxFactory(const QString&, QObject* object) {
    // The list window declares no meta-object of its own, so it is asked for under the names of
    // the toolkit classes it derives from; the most derived one comes first.
    auto* list = dynamic_cast<ListBoxWidget*>(object);
    return list ? new ListBoxAccessible(list) : nullptr;
}

// The list's object, made now if no reader asked for it yet. Like the toolkit, which tells of
// every change of the focus whether or not a reader listens, the list tells of its changes
// always; the toolkit passes them on only to a reader.
ListBoxAccessible* InterfaceOf(ListBoxWidget& list) {
    return dynamic_cast<ListBoxAccessible*>(QAccessible::queryAccessibleInterface(&list));
}

void SendForRow(ListBoxWidget& list, QAccessible::Event type, int row) {
    QAccessibleEvent event(&list, type);
    event.setChild(row);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

void InstallListBoxAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(ListBoxFactory);
        return true;
    }();
    (void)installed;
}

std::string SpokenRowText(std::string_view row) {
    constexpr std::string_view kBlanks = " \t";
    std::string spoken;
    std::size_t pos = 0;
    while (pos <= row.size()) {
        std::size_t bar = row.find('|', pos);
        if (bar == std::string_view::npos)
            bar = row.size();
        std::string_view field = row.substr(pos, bar - pos);
        const std::size_t first = field.find_first_not_of(kBlanks);
        if (first != std::string_view::npos) {
            field = field.substr(first, field.find_last_not_of(kBlanks) - first + 1);
            if (!spoken.empty())
                spoken += ' ';
            spoken += field;
        }
        pos = bar + 1;
    }
    return spoken;
}

void RowsChanged(ListBoxWidget& list) {
    ListBoxAccessible* iface = InterfaceOf(list);
    if (!iface)
        return;
    iface->DropRows();
    if (iface->reorderPosted)
        return;
    iface->reorderPosted = true;
    QMetaObject::invokeMethod(
        &list,
        [widget = &list] {
            ListBoxAccessible* later = InterfaceOf(*widget);
            if (!later)
                return;
            later->reorderPosted = false;
            QAccessibleEvent event(widget, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&event);
        },
        Qt::QueuedConnection);
}

void SelectionChanged(ListBoxWidget& list, int from, int to) {
    if (from == to || !InterfaceOf(list))
        return;
    if (from >= 0)
        SendForRow(list, QAccessible::SelectionRemove, from);
    if (to < 0)
        return;
    SendForRow(list, QAccessible::Selection, to);
    if (list.hasFocus())
        SendForRow(list, QAccessible::Focus, to);
}

void FocusEntered(ListBoxWidget& list) {
    if (!InterfaceOf(list) || list.rows().empty())
        return;
    // The toolkit announces the list itself after its focus-in event; the row comes after it.
    QMetaObject::invokeMethod(
        &list,
        [widget = &list] {
            if (InterfaceOf(*widget) && widget->hasFocus() && !widget->rows().empty())
                SendForRow(*widget, QAccessible::Focus, widget->caret());
        },
        Qt::QueuedConnection);
}

}  // namespace platform::accessibility
