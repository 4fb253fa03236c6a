#include "controls/column_list_box.h"

#include <iterator>
#include <string>

namespace controls {

using platform::Rect;
using platform::Surface;

namespace {

// Indexed by the column's alignment code: kColumnLeft, kColumnRight, kColumnCentre.
constexpr unsigned kAlignFormats[] = {platform::kDtLeft, platform::kDtRight, platform::kDtCenter};
constexpr int kAlignCodes = static_cast<int>(std::size(kAlignFormats));

// Column edges inside the row: column 0 starts at the indent, each later one 6 pixels after the
// end of the one before. Each column ends 2 pixels before its boundary, which lies at its
// m_columnEnds entry times the average character width plus m_columnOffset.
constexpr int kColumnGap = 6;
constexpr int kColumnEndMargin = 2;

}  // namespace

void CColumnListBox::SetColumns(unsigned count, const ColumnDef* definitions) {
    m_columns.clear();
    if (definitions)
        m_columns.assign(definitions, definitions + count);
    m_columnEnds.clear();
    int end = 0;
    for (const ColumnDef& column : m_columns)
        m_columnEnds.push_back(end += column.width);
    if (m_columnEnds.empty())
        return;
    m_list.SetHorizontalExtent(m_columnEnds.back() * m_textMetrics.aveCharWidth + m_textIndent +
                               m_textMetrics.maxCharWidth);
}

void CColumnListBox::UpdateItemHeight() {
    COwnerDrawListBox::UpdateItemHeight();
    m_columnOffset = m_textMetrics.maxCharWidth;
    m_list.SetItemHeight(m_itemHeight);
    if (m_columnEnds.empty())
        return;
    m_list.SetHorizontalExtent(m_columnEnds.back() * m_textMetrics.aveCharWidth + m_columnOffset);
}

void CColumnListBox::DrawItemText(Surface& surface, const Rect& rect, int row, bool selected) {
    DrawItemBackground(surface, rect, row, selected);
    RowTextState state(surface, m_pItemFont.get(), selected);
    const std::string remaining = GetItemText(row);
    const int unit = m_textMetrics.aveCharWidth;
    // A row scrolled sideways moves as a whole: every column keeps its place within the row.
    const int origin = rect.left;
    Rect column{origin + m_textIndent, rect.top, 0, rect.bottom};
    std::size_t pos = 0;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (i > 0)
            column.left = column.right + kColumnGap;
        // Only column 0 carries the indent in its right edge as well.
        int start = i == 0 ? m_textIndent : 0;
        column.right = origin + start + m_columnEnds[i] * unit + m_columnOffset - kColumnEndMargin;
        std::size_t bar = remaining.find('|', pos);
        std::size_t end = bar == std::string::npos ? remaining.size() : bar;
        int align = m_columns[i].align;
        if (align >= 0 && align < kAlignCodes && end > pos) {
            surface.DrawText(std::string_view(remaining).substr(pos, end - pos), column,
                             kAlignFormats[align] | kRowTextFormat);
        }
        pos = bar == std::string::npos ? remaining.size() : bar + 1;
    }
}

}  // namespace controls
