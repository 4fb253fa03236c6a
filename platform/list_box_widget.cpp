#include "platform/list_box_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cctype>

#include "platform/list_box_accessible.h"
#include "platform/surface_impl.h"

namespace platform {

namespace {

// Horizontal scrolling moves by a few pixels per arrow click, as the display's list boxes do.
constexpr int kHorizontalStep = 8;

// What KeyTarget answers for a key that does not move the selection; -1 already means "no row".
constexpr int kNotAMovingKey = -2;

}  // namespace

ListBoxWidget::ListBoxWidget(QWidget* parent, const ListBoxStyle& style)
    : QAbstractScrollArea(parent), m_link(std::make_shared<ListBox::Link>()), m_style(style) {
    m_link->widget = this;
    accessibility::InstallListBoxAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(style.border ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
    setVerticalScrollBarPolicy(style.verticalScroll ? Qt::ScrollBarAsNeeded
                                                    : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(style.horizontalScroll ? Qt::ScrollBarAsNeeded
                                                        : Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    UpdateScrollBars();
}

// Handles may keep the link longer than the widget lives, and the null pointer tells them that it
// is gone.
ListBoxWidget::~ListBoxWidget() {
    m_link->widget = nullptr;
}

int ListBoxWidget::Insert(int index, std::string_view text) {
    int count = static_cast<int>(m_rows.size());
    if (index == -1)
        index = count;
    if (index < 0 || index > count)
        return -1;
    m_rows.insert(m_rows.begin() + index, std::string(text));
    if (m_sel >= index)
        ++m_sel;
    UpdateScrollBars();
    viewport()->update();
    accessibility::RowsChanged(*this);
    return index;
}

int ListBoxWidget::Delete(int index) {
    int count = static_cast<int>(m_rows.size());
    if (index < 0 || index >= count)
        return -1;
    m_rows.erase(m_rows.begin() + index);
    if (m_sel == index)
        m_sel = -1;
    if (m_sel > index)
        --m_sel;
    m_caret = std::clamp(m_caret, 0, std::max(0, count - 2));
    UpdateScrollBars();
    viewport()->update();
    accessibility::RowsChanged(*this);
    return count - 1;
}

void ListBoxWidget::Reset() {
    m_rows.clear();
    m_sel = -1;
    m_caret = 0;
    UpdateScrollBars();
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    accessibility::RowsChanged(*this);
}

int ListBoxWidget::Select(int index) {
    if (index < -1 || index >= static_cast<int>(m_rows.size()))
        return -1;
    const int previous = m_sel;
    m_sel = index;
    if (index >= 0) {
        m_caret = index;
        EnsureVisible(index);
    }
    viewport()->update();
    accessibility::SelectionChanged(*this, previous, index);
    return index;
}

void ListBoxWidget::SetItemHeight(int pixels) {
    // The height must be at least 1, because FullyVisibleRows and RowAt divide by it.
    m_itemHeight = std::clamp(pixels, 1, 255);
    UpdateScrollBars();
    viewport()->update();
}

void ListBoxWidget::SetExtent(int pixels) {
    m_extent = std::max(0, pixels);
    UpdateScrollBars();
    viewport()->update();
}

int ListBoxWidget::TopIndex() const {
    return verticalScrollBar()->value();
}

int ListBoxWidget::ScrollX() const {
    return m_style.horizontalScroll ? horizontalScrollBar()->value() : 0;
}

// In viewport pixels, with right and bottom exclusive. With top index 3, height 16, viewport width
// 200, extent 300 and a scroll of 40, row 5 is (-40, 32, 260, 48). Rows above the top index get a
// negative top.
Rect ListBoxWidget::ItemRect(int row) const {
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return {};
    int top = (row - TopIndex()) * m_itemHeight;
    int width = std::max(viewport()->width(), m_extent);
    return Rect{-ScrollX(), top, width - ScrollX(), top + m_itemHeight};
}

// Whole rows only: 100 pixels at height 16 give 6. The minimum of 1 keeps paging and scrolling
// working in a window lower than one row.
int ListBoxWidget::FullyVisibleRows() const {
    return std::max(1, viewport()->height() / m_itemHeight);
}

// Has to run whenever the row count, row height, extent or viewport size changes. 10 rows with 6
// visible give the range 0 to 4, and setRange pulls a position beyond the new end back inside.
void ListBoxWidget::UpdateScrollBars() {
    int count = static_cast<int>(m_rows.size());
    int visible = FullyVisibleRows();
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, std::max(0, count - visible));
    v->setPageStep(visible);
    v->setSingleStep(1);
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, m_style.horizontalScroll ? std::max(0, m_extent - viewport()->width()) : 0);
    h->setPageStep(std::max(1, viewport()->width()));
    h->setSingleStep(kHorizontalStep);
}

int ListBoxWidget::RowAt(int y) const {
    // Division truncates toward zero, so without this test a y of -5 would hit the top row.
    if (y < 0)
        return -1;
    int row = TopIndex() + y / m_itemHeight;
    return row < static_cast<int>(m_rows.size()) ? row : -1;
}

void ListBoxWidget::EnsureVisible(int row) {
    int top = TopIndex();
    int visible = FullyVisibleRows();
    if (row < top)
        verticalScrollBar()->setValue(row);
    // Scrolls just far enough to make the row the last whole one: for row 9 with 6 visible the top
    // becomes 4.
    if (row >= top + visible)
        verticalScrollBar()->setValue(row - visible + 1);
}

void ListBoxWidget::SelectByUser(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || row == m_sel)
        return;
    Select(row);
}

int ListBoxWidget::KeyTarget(int key) const {
    int last = static_cast<int>(m_rows.size()) - 1;
    int page = std::max(1, FullyVisibleRows() - 1);
    int cur = m_sel;
    switch (key) {
        case Qt::Key_Up:
            return std::max(0, cur - 1);
        case Qt::Key_Down:
            return std::min(last, cur + 1);
        case Qt::Key_PageUp:
            return std::max(0, cur - page);
        case Qt::Key_PageDown:
            return std::min(last, std::max(0, cur) + page);
        case Qt::Key_Home:
            return 0;
        case Qt::Key_End:
            return last;
        default:
            return kNotAMovingKey;
    }
}

// The next row after the selection whose text begins with the typed character, round the end.
int ListBoxWidget::TypeAheadTarget(char c) const {
    int count = static_cast<int>(m_rows.size());
    int wanted = std::tolower(static_cast<unsigned char>(c));
    for (int step = 1; step <= count; ++step) {
        // With nothing selected the search starts at row 0. The last step comes back to the
        // selected row itself, which SelectByUser then ignores.
        int row = ((m_sel < 0 ? -1 : m_sel) + step) % count;
        const std::string& text = m_rows[row];
        if (!text.empty() && std::tolower(static_cast<unsigned char>(text[0])) == wanted)
            return row;
    }
    return -1;
}

void ListBoxWidget::keyPressEvent(QKeyEvent* event) {
    if (m_rows.empty())
        return QAbstractScrollArea::keyPressEvent(event);
    int target = KeyTarget(event->key());
    if (target == kNotAMovingKey) {
        QString typed = event->text();
        if (typed.size() != 1 || !typed[0].isPrint() || typed[0].unicode() > 0xFF) {
            return QAbstractScrollArea::keyPressEvent(event);
        }
        target = TypeAheadTarget(static_cast<char>(typed[0].toLatin1()));
    }
    SelectByUser(target);
    event->accept();
}

void ListBoxWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    SelectByUser(RowAt(event->position().toPoint().y()));
}

void ListBoxWidget::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    accessibility::FocusEntered(*this);
}

void ListBoxWidget::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void ListBoxWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// Rows are placed from the scroll bar values at paint time, so a scroll needs no more than a
// repaint.
void ListBoxWidget::scrollContentsBy(int, int) {
    viewport()->update();
}

// Used when the owner has set no draw handler. Reads the row's text by index, so it must not be
// given the row -1 of an empty list.
void ListBoxWidget::DrawDefault(const DrawItemRequest& request) {
    Surface& s = request.surface;
    s.FillSolidRect(request.rect,
                    GetSysColor(request.selected ? SysColor::Highlight : SysColor::Window));
    s.SetTextColor(GetSysColor(request.selected ? SysColor::HighlightText : SysColor::WindowText));
    s.SetBkMode(BkMode::Transparent);
    Rect text = request.rect;
    text.left += 2;
    s.DrawText(m_rows[request.row], text, kDtLeft | kDtVCenter);
    if (request.focused)
        s.DrawFocusRect(request.rect);
}

// The surface is a local that the requests refer to, so a draw handler must not keep it after it
// returns.
void ListBoxWidget::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());
    PainterSurface surface(painter);
    int count = static_cast<int>(m_rows.size());
    bool focused = hasFocus();
    if (count == 0 && focused) {
        // An empty list still shows that it has the focus: its owner is asked for the focus
        // rectangle alone, of row -1, where the first row would be.
        const Rect first{-ScrollX(), 0, std::max(viewport()->width(), m_extent) - ScrollX(),
                         m_itemHeight};
        DrawItemRequest request{surface, first, -1, kOdaFocus, false, true};
        if (m_draw) {
            m_draw(request);
        } else {
            surface.DrawFocusRect(first);
        }
        return;
    }
    for (int row = TopIndex(); row < count; ++row) {
        Rect rect = ItemRect(row);
        // Stops at the first row that starts below the viewport; a row cut by the bottom edge is
        // still drawn.
        if (rect.top >= viewport()->height())
            break;
        bool isFocus = focused && row == m_caret;
        DrawItemRequest request{
            surface, rect, row, kOdaDrawEntire | (isFocus ? kOdaFocus : 0u), row == m_sel, isFocus};
        if (m_draw) {
            m_draw(request);
        } else {
            DrawDefault(request);
        }
    }
}

}  // namespace platform
