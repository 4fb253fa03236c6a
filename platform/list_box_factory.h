// Platform-internal: how the template code of windows and dialogs creates list windows and finds
// them again. Only platform/ includes this header.
#pragma once

#include "platform/list_box.h"

class QWidget;

namespace platform::detail {

// The new list is a child of `parent`; the caller places it, names it and orders its tabs.
QWidget* CreateListBoxWidget(QWidget* parent, const ListBoxStyle& style);

// The handle of a list made by CreateListBoxWidget; an invalid handle for any other widget.
ListBox ListBoxFromWidget(QWidget* widget);

}  // namespace platform::detail
