// Platform-internal: the widgets that the control kinds of a template become, each with the
// ways of the window system's control that the toolkit's own lacks. Only platform/ includes
// this header.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "platform/dialog_template.h"

namespace platform {

// The widget of a control of the template, a child of `parent`.
QWidget* MakeControlWidget(const ControlTemplate& control, QWidget* parent);

// Whether a control of the kind may hold the keyboard focus at all.
bool TakesFocus(ControlKind kind);

// A frame of the template, not one of the controls that are frames too (labels, lists).
bool IsPlainFrame(const QWidget* widget);

// The edit field, or the field of a combo box; nullptr for other widgets.
QLineEdit* EditFieldOf(QWidget* control);

// Tells each radio button the others of its group, which the arrow keys move among. The
// widgets and their templates stand in the template's order.
void GroupRadioButtons(const std::vector<QPointer<QWidget>>& widgets,
                       const std::vector<const ControlTemplate*>& templates);

// Gives a label's access key ("&F") to the control that follows it in tab order; a label
// without one still names the field that follows it, for screen readers.
void GiveLabelsTheirBuddies(const std::vector<QPointer<QWidget>>& order);

}  // namespace platform
