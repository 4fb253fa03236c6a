// The owner-drawn list window: keeps its row texts in the order it is given them and hands the
// painting of every visible row to its owner. Sorting is the owner's business (controls/).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/surface.h"

namespace platform {

// What a draw request asks for, as the owner-draw protocol names it.
enum DrawItemAction : unsigned {
    kOdaDrawEntire = 0x1,
    kOdaSelect = 0x2,
    kOdaFocus = 0x4,
};

struct DrawItemRequest {
    Surface& surface;
    Rect rect;  // the row, in pixels of the list's client area
    int row;
    unsigned action;  // DrawItemAction bits
    bool selected;
    bool focused;
};

using DrawItemHandler = std::function<void(const DrawItemRequest&)>;

struct ListBoxStyle {
    bool verticalScroll = true;
    bool horizontalScroll = false;
    bool border = true;
};

// A non-owning handle to a list window. It stays safe to use after the window is gone: every
// operation then does nothing and answers -1 or the empty text.
class ListBox {
  public:
    struct Link;
    ListBox() = default;
    explicit ListBox(std::shared_ptr<Link> link);

    // index -1 appends; answers the row's index, or -1 for an index beyond the end.
    int InsertString(int index, std::string_view text);
    // Answers the number of rows left, or -1 for a bad index.
    int DeleteString(int index);
    std::string GetText(int index) const;
    int GetCount() const;
    void ResetContent();

    // -1 when no row is selected.
    int GetCurSel() const;
    // -1 removes the selection; answers the selected index, or -1. Never notifies the owner.
    int SetCurSel(int index);

    void SetItemHeight(int pixels);
    // The width in pixels that the horizontal scroll bar lets the user scroll over.
    void SetHorizontalExtent(int pixels);

    void SetDrawItemHandler(DrawItemHandler handler);

    // The window behind the handle, for the rest of this layer.
    const std::shared_ptr<Link>& link() const { return m_link; }

  private:
    std::shared_ptr<Link> m_link;
};

}  // namespace platform
