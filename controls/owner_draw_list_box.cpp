/*
 * Keeps a list window's rows in sorted order and paints them on request. Attach ties the object to
 * a window by a handler that sends draw requests to DrawItem, which picks the passes a request
 * needs and hands them to DrawItemText. That method fills the background, sets up the surface
 * through RowTextState and writes the text. Font changes go through SetItemFont to
 * UpdateItemHeight, which measures again the metrics, row height and indent that painting relies
 * on. These steps are virtual, so a derived list can replace one and keep the rest.
 */
#include "controls/owner_draw_list_box.h"

#include "engine/row_order.h"

namespace controls {

using platform::Rect;
using platform::Surface;
using platform::SysColor;

COwnerDrawListBox::COwnerDrawListBox() = default;

COwnerDrawListBox::~COwnerDrawListBox() {
    // The window may outlive this object; it must not call back into it.
    m_list.SetDrawItemHandler(nullptr);
}

void COwnerDrawListBox::Attach(platform::ListBox list) {
    // The window held so far must stop calling this object before it is replaced.
    m_list.SetDrawItemHandler(nullptr);
    m_list = std::move(list);
    // -1 stands until the first measurement, which has to come after the move above because it
    // sets the height on m_list.
    if (m_itemHeight == -1)
        SetItemFont(nullptr);
    m_list.SetDrawItemHandler(
        [this](const platform::DrawItemRequest& request) { DrawItem(request); });
}

// A binary search, which needs the rows already in CompareRowText order; InsertString can break
// that. Adding "B" to A, B, B, C: middle 2 is equal, so low becomes 3; middle 3 is greater, so
// high becomes 3, and the row goes in at 3.
int COwnerDrawListBox::AddString(const char* text) {
    // After the last row that does not sort after it, so rows equal apart from letter case keep
    // the order in which they came.
    int low = 0;
    int high = m_list.GetCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (engine::CompareRowText(m_list.GetText(middle).c_str(), text) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    return m_list.InsertString(low, text);
}

int COwnerDrawListBox::InsertString(int index, const char* text) {
    return m_list.InsertString(index, text);
}

int COwnerDrawListBox::DeleteString(int index) {
    // Before the removal, while the index still means this row, so an override can read its text.
    DeleteItem(index);
    return m_list.DeleteString(index);
}

void COwnerDrawListBox::ResetContent() {
    m_list.ResetContent();
}
int COwnerDrawListBox::GetCount() const {
    return m_list.GetCount();
}
int COwnerDrawListBox::GetCurSel() const {
    return m_list.GetCurSel();
}
int COwnerDrawListBox::SetCurSel(int index) {
    return m_list.SetCurSel(index);
}
void COwnerDrawListBox::SetHorizontalExtent(int pixels) {
    m_list.SetHorizontalExtent(pixels);
}

void COwnerDrawListBox::DrawItem(const platform::DrawItemRequest& request) {
    const Rect rect = request.rect;
    const bool entire = request.action & platform::kOdaDrawEntire;
    const bool selection = request.action & platform::kOdaSelect;
    if (entire)
        DrawItemText(request.surface, rect, request.row, false);
    // A selected row drawn entire is painted twice, plain above and highlighted here; the later
    // pass is the one that stays.
    if ((entire || selection) && request.selected) {
        DrawItemText(request.surface, rect, request.row, true);
    }
    if (selection && !request.selected)
        DrawItemText(request.surface, rect, request.row, false);
    // Last, as the background fill of the passes above would cover the rectangle.
    if (request.action & platform::kOdaFocus)
        request.surface.DrawFocusRect(rect);
}

// The lists keep their own texts and find their own places for them.
int COwnerDrawListBox::CompareItem(const char*, const char*) const {
    return 0;
}

void COwnerDrawListBox::DeleteItem(int) {}

void COwnerDrawListBox::SetItemFont(const platform::FontDesc* font) {
    m_pItemFont = font ? std::make_unique<platform::FontDesc>(*font) : nullptr;
    UpdateItemHeight();
}

void COwnerDrawListBox::UpdateItemHeight() {
    m_textMetrics = platform::GetScreenFontMetrics(m_pItemFont.get());
    m_itemHeight = m_textMetrics.height - m_textMetrics.externalLeading;
    m_textIndent = 2;
    m_list.SetItemHeight(m_itemHeight);
}

// The pointer leads into m_itemText and holds until the next call, which overwrites that string.
const char* COwnerDrawListBox::GetItemText(int row) {
    m_itemText = m_list.GetText(row);
    return m_itemText.c_str();
}

void COwnerDrawListBox::DrawItemBackground(Surface& surface, const Rect& rect, int, bool selected) {
    surface.FillSolidRect(rect,
                          platform::GetSysColor(selected ? SysColor::Highlight : SysColor::Window));
}

void COwnerDrawListBox::DrawItemText(Surface& surface, const Rect& rect, int row, bool selected) {
    DrawItemBackground(surface, rect, row, selected);
    RowTextState state(surface, m_pItemFont.get(), selected);
    Rect text = rect;
    text.left += m_textIndent;
    surface.DrawText(GetItemText(row), text, platform::kDtLeft | kRowTextFormat);
}

// The setters return the former values, which the members keep for the destructor. The background
// mode is transparent so that the text leaves the row's fill visible behind it.
COwnerDrawListBox::RowTextState::RowTextState(Surface& surface, const platform::FontDesc* font,
                                              bool selected)
    : m_surface(surface),
      m_textColor(surface.SetTextColor(
          platform::GetSysColor(selected ? SysColor::HighlightText : SysColor::WindowText))),
      m_bkMode(surface.SetBkMode(platform::BkMode::Transparent)),
      m_fontSelected(font != nullptr) {
    if (font)
        m_font = surface.SelectFont(*font);
}

COwnerDrawListBox::RowTextState::~RowTextState() {
    // Without an own font m_font was never filled from the surface, and selecting it would change
    // the surface's font.
    if (m_fontSelected)
        m_surface.SelectFont(m_font);
    m_surface.SetTextColor(m_textColor);
    m_surface.SetBkMode(m_bkMode);
}

}  // namespace controls
