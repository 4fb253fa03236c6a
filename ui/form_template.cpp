#include "ui/form_template.h"

#include "ui/resource_ids.h"

namespace ui {
namespace {

using platform::ControlKind;
using platform::kNoControlId;
namespace s = platform;

constexpr platform::ControlTemplate kControls[] = {
    {IDC_FORMULA_LABEL, ControlKind::Static, "&Formula:", s::kStyleNone, 8, 12, 39, 8},
    {IDC_FORMULA, ControlKind::ComboBox, "", s::kTabStop | s::kAutoHScroll, 49, 10, 120, 61},
    {kNoControlId, ControlKind::BlackFrame, "", s::kStyleNone, 5, 27, 170, 1},
    {IDC_MASS_LABEL, ControlKind::Static, "Mol Mass:", s::kStyleNone, 8, 34, 39, 8},
    {IDC_MASS, ControlKind::Edit, "", s::kReadOnly | s::kBorder | s::kAutoHScroll, 49, 32, 90, 12},
    {IDC_EXACT, ControlKind::CheckBox, "&Exact", s::kTabStop, 141, 33, 38, 10},
    {IDC_RESULTLIST, ControlKind::ListBox, "",
     s::kTabStop | s::kOwnerDrawFixed | s::kHasStrings | s::kSorted | s::kNotify |
         s::kNoIntegralHeight | s::kBorder | s::kVScroll | s::kHScroll,
     60, 47, 119, 41},
    {IDC_MASSPERCENT, ControlKind::RadioButton, "Mass &Percent:", s::kTabStop | s::kGroup, 1, 49,
     58, 10},
    {IDC_ISOTOPE, ControlKind::RadioButton, "&Isotope Distrib.:", s::kStyleNone, 1, 62, 58, 10},
    {IDC_DISPLAY, ControlKind::PushButton, "&Display", s::kTabStop | s::kDisabled, 7, 75, 50, 12},
    {IDC_PROGRESS, ControlKind::Static, "", s::kAlignRight | s::kDisabled, 4, 91, 170, 8},
};

constexpr platform::DialogTemplate kForm{
    nullptr, 180, 103, "MS Sans Serif", 8, platform::kDialogNone, kControls};

}  // namespace

const platform::DialogTemplate& MainFormTemplate() {
    return kForm;
}

}  // namespace ui
