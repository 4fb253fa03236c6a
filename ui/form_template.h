// The main form (template 101): formula field, mass field, Exact option, CalcMode buttons,
// result list, Display button and progress line.
#pragma once

#include "platform/dialog_template.h"

namespace ui {

const platform::DialogTemplate& MainFormTemplate();

}  // namespace ui
