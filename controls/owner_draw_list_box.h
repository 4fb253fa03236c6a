// The base of every list that paints its own rows: fixed row height measured from the screen
// font, rows filled in the selection or window colour, and the focus rectangle.
#pragma once

#include <memory>
#include <string>

#include "platform/list_box.h"
#include "platform/surface.h"

namespace controls {

class COwnerDrawListBox {
  public:
    COwnerDrawListBox();
    virtual ~COwnerDrawListBox();
    COwnerDrawListBox(const COwnerDrawListBox&) = delete;
    COwnerDrawListBox& operator=(const COwnerDrawListBox&) = delete;

    // Attaches the object to an existing list window, measuring the row height the first time,
    // and takes over the painting of its rows.
    void Attach(platform::ListBox list);
    platform::ListBox& GetList() { return m_list; }

    // The list window's operations. AddString puts the row at its sorted place; the others
    // leave the order as it is.
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    void SetHorizontalExtent(int pixels);

    // The owner-draw operations.
    virtual void DrawItem(const platform::DrawItemRequest& request);
    // Answers 0 for any two rows, and nothing asks it here: AddString orders the rows itself.
    virtual int CompareItem(const char* a, const char* b) const;
    virtual void DeleteItem(int row);

    // Own font: none, or a copy of the description; measures the rows again.
    virtual void SetItemFont(const platform::FontDesc* font);
    virtual void UpdateItemHeight();
    // Fetches the row's text into m_itemText and returns it.
    virtual const char* GetItemText(int row);
    virtual void DrawItemBackground(platform::Surface& surface, const platform::Rect& rect, int row,
                                    bool selected);
    virtual void DrawItemText(platform::Surface& surface, const platform::Rect& rect, int row,
                              bool selected);

    int ItemHeight() const { return m_itemHeight; }
    int TextIndent() const { return m_textIndent; }
    const platform::TextMetrics& Metrics() const { return m_textMetrics; }

  protected:
    // Sets the text and background colours of a row and selects the own font; the destructor
    // puts everything back, whatever the painting in between did.
    class RowTextState {
      public:
        RowTextState(platform::Surface& surface, const platform::FontDesc* font, bool selected);
        ~RowTextState();
        RowTextState(const RowTextState&) = delete;
        RowTextState& operator=(const RowTextState&) = delete;

      private:
        platform::Surface& m_surface;
        platform::Color m_textColor;
        platform::BkMode m_bkMode;
        bool m_fontSelected;
        platform::FontDesc m_font;
    };

    std::string m_itemText;
    std::unique_ptr<platform::FontDesc> m_pItemFont;
    platform::TextMetrics m_textMetrics{};
    int m_itemHeight = -1;
    int m_textIndent = 0;
    platform::ListBox m_list;
};

// How a row's text is drawn in a rectangle: one line, centred vertically, "&" as itself,
// clipped to the rectangle.
inline constexpr unsigned kRowTextFormat = platform::kDtVCenter;

}  // namespace controls
