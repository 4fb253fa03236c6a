/*
 * Holds the main form's layout as a constant control table and returns a reference to the template
 * built on it. Both have static lifetime, so the reference stays valid for the whole run.
 */
#include "ui/form_template.h"

#include "ui/resource_ids.h"

namespace ui {
namespace {

// The names of the templates: ControlKind, the control styles, kNoControlId and the button IDs.
using namespace platform;

// The last four numbers of a row are left, top, width and height. As in Windows templates, the
// combo box's height of 61 includes its dropped-down list, so it may overlap the rows below.
// kGroup on the first radio button opens the group that the second one joins.
constexpr platform::ControlTemplate kControls[] = {
    {IDC_FORMULA_LABEL, ControlKind::Static, "&Formula:", kStyleNone, 8, 12, 39, 8},
    {IDC_FORMULA, ControlKind::ComboBox, "", kTabStop | kAutoHScroll, 49, 10, 120, 61},
    {kNoControlId, ControlKind::BlackFrame, "", kStyleNone, 5, 27, 170, 1},
    {IDC_MASS_LABEL, ControlKind::Static, "Mol Mass:", kStyleNone, 8, 34, 39, 8},
    {IDC_MASS, ControlKind::Edit, "", kReadOnly | kBorder | kAutoHScroll, 49, 32, 90, 12},
    {IDC_EXACT, ControlKind::CheckBox, "&Exact", kTabStop, 141, 33, 38, 10},
    {IDC_RESULTLIST, ControlKind::ListBox, "",
     kTabStop | kOwnerDrawFixed | kHasStrings | kSorted | kNotify | kNoIntegralHeight | kBorder |
         kVScroll | kHScroll,
     60, 47, 119, 41},
    {IDC_MASSPERCENT, ControlKind::RadioButton, "Mass &Percent:", kTabStop | kGroup, 1, 49, 58, 10},
    {IDC_ISOTOPE, ControlKind::RadioButton, "&Isotope Distrib.:", kStyleNone, 1, 62, 58, 10},
    {IDC_DISPLAY, ControlKind::PushButton, "&Display", kTabStop | kDisabled, 7, 75, 50, 12},
    {IDC_PROGRESS, ControlKind::Static, "", kAlignRight | kDisabled, 4, 91, 170, 8},
};

// The form has no title. Its height of 103 leaves 4 units below the progress line, which ends at
// 91 + 8 = 99.
constexpr platform::DialogTemplate kForm{
    nullptr, 180, 103, "MS Sans Serif", 8, platform::kDialogNone, kControls};

}  // namespace

const platform::DialogTemplate& MainFormTemplate() {
    return kForm;
}

}  // namespace ui
