// Platform-internal: what a screen reader is told about a list window. The list is a list, its
// rows are list items named by the text the row shows, and the list tells the reader when the
// selection moves and when its rows change. Only platform/ includes this header.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class ListBoxWidget;

namespace accessibility {

// Makes the toolkit describe every list window this way; the first list window calls it.
void InstallListBoxAccessibility();

// The row as it is read aloud: its non-empty '|'-separated columns, each without the blanks
// around it, joined by one blank.
std::string SpokenRowText(std::string_view row);

// Rows were inserted, deleted or all removed. The reader hears of it once the program gets back
// to its message loop, so that a list filled row by row is announced once.
void RowsChanged(ListBoxWidget& list);
// The selection moved from row `from` to row `to` (either -1 for none).
void SelectionChanged(ListBoxWidget& list, int from, int to);
// The list got the keyboard focus: the reader hears of its current row after the list itself.
void FocusEntered(ListBoxWidget& list);

}  // namespace accessibility
}  // namespace platform
