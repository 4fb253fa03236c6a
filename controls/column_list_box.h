// Lists whose rows are '|'-separated fields painted in aligned columns, and the three lists of
// the program that are built on it.
#pragma once

#include <vector>

#include "controls/owner_draw_list_box.h"

namespace controls {

// A column's width in average character widths and its alignment code; a code other than
// these leaves the column blank.
struct ColumnDef {
    int width;
    int align;
};

inline constexpr int kColumnLeft = 0;
inline constexpr int kColumnRight = 1;
inline constexpr int kColumnCentre = 2;

class CColumnListBox : public COwnerDrawListBox {
  public:
    CColumnListBox() = default;

    void SetColumns(unsigned count, const ColumnDef* definitions);

    void UpdateItemHeight() override;
    void DrawItemText(platform::Surface& surface, const platform::Rect& rect, int row,
                      bool selected) override;

  protected:
    std::vector<ColumnDef> m_columns;
    // Where each column's boundary lies, in average character widths from the row's start.
    std::vector<int> m_columnEnds;
    // Pixels added to every boundary: the widest character, measured with the rows.
    int m_columnOffset = 0;
};

// The main form's results: element, count and percent, or mass number, intensity and percent.
class CResultListBox : public CColumnListBox {};
// The isotope diagram's peaks: mass number and relative intensity.
class CPeakListBox : public CColumnListBox {};
// The user-defined symbols: name and formula.
class CSymbolListBox : public CColumnListBox {};

}  // namespace controls
