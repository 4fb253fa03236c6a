// Platform-internal: the widget behind a ListBox handle.
#pragma once

#include <QAbstractScrollArea>
#include <memory>
#include <string>
#include <vector>

#include "platform/list_box.h"

namespace platform {

class ListBoxWidget;

// Shared by the widget and its handles. It does not own the widget; the parent does, in Qt's usual
// way.
struct ListBox::Link {
    ListBoxWidget* widget = nullptr;  // cleared when the widget goes
};

class ListBoxWidget : public QAbstractScrollArea {
  public:
    ListBoxWidget(QWidget* parent, const ListBoxStyle& style);
    ~ListBoxWidget() override;

    std::shared_ptr<ListBox::Link> link() const { return m_link; }

    int Insert(int index, std::string_view text);
    int Delete(int index);
    const std::vector<std::string>& rows() const { return m_rows; }
    void Reset();
    int selection() const { return m_sel; }
    // The row that shows the focus rectangle while the list has the focus.
    int caret() const { return m_caret; }
    int Select(int index);
    int itemHeight() const { return m_itemHeight; }
    void SetItemHeight(int pixels);
    int extent() const { return m_extent; }
    void SetExtent(int pixels);
    int TopIndex() const;
    int ScrollX() const;
    Rect ItemRect(int row) const;
    void SetDrawHandler(DrawItemHandler handler) { m_draw = std::move(handler); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    void UpdateScrollBars();
    int RowAt(int y) const;
    int FullyVisibleRows() const;
    void EnsureVisible(int row);
    void SelectByUser(int row);
    int KeyTarget(int key) const;
    int TypeAheadTarget(char c) const;
    void DrawDefault(const DrawItemRequest& request);

    std::shared_ptr<ListBox::Link> m_link;
    std::vector<std::string> m_rows;
    ListBoxStyle m_style;
    int m_itemHeight = 16;
    int m_extent = 0;
    int m_sel = -1;
    int m_caret = 0;
    DrawItemHandler m_draw;
};

}  // namespace platform
