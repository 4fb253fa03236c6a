/*
 * Shows one modal page of fixed help text with an OK button. The wording and layout sit in a
 * constant control table, and the code only passes the template to the dialog and runs it. No
 * handlers are set, so closing is left to the dialog's own treatment of OK. Nothing ties the
 * wording to the code that reads formulas, so a change to the accepted characters or symbols has
 * to be carried over to the text by hand.
 */
#include "ui/hints_dlg.h"

namespace ui {
namespace {

// The names of the templates: ControlKind, the control styles, kNoControlId and the button IDs.
using namespace platform;

// Each group of lines stands in its own black frame.
constexpr platform::ControlTemplate kControls[] = {
    {kNoControlId, ControlKind::BlackFrame, "", kStyleNone, 5, 7, 260, 17},
    {kNoControlId, ControlKind::Static,
     "Allowed characters (spaces will be ignored):    A..Z a..z 0..9 ( ) [ ] { } . * = -",
     kAlignCenter, 9, 11, 252, 9},
    {kNoControlId, ControlKind::BlackFrame, "", kStyleNone, 5, 26, 260, 26},
    {kNoControlId, ControlKind::Static,
     "The chemical symbols must be entered case sensitive: e.g. Ba, not BA or ba.", kAlignCenter, 9,
     29, 252, 9},
    {kNoControlId, ControlKind::Static,
     "Exception: one character symbols might be entered lower case: e.g.  ch3oh.", kAlignCenter, 9,
     40, 252, 9},
    {kNoControlId, ControlKind::BlackFrame, "", kStyleNone, 5, 55, 260, 41},
    {kNoControlId, ControlKind::Static,
     "Besides all chemical elements, some additional symbols are defined:", kAlignCenter, 9, 58,
     253, 9},
    {kNoControlId, ControlKind::Static,
     "Me (Methyl)    Et (Ethyl)    Prop (Propyl)    Bu (Butyl)    Pen (Pentyl)", kAlignCenter, 9,
     71, 254, 8},
    {kNoControlId, ControlKind::Static,
     "Hex (Hexyl)    Ph (Phenyl)    Ts (Tosyl)    Cp (Cyclopentadienyl)    aq (Water)",
     kAlignCenter, 9, 83, 252, 8},
    {kNoControlId, ControlKind::BlackFrame, "", kStyleNone, 5, 100, 260, 43},
    {kNoControlId, ControlKind::Static,
     "The option User-Defined Symbols allows the user to define own symbols, e.g.", kAlignCenter, 9,
     105, 253, 8},
    {kNoControlId, ControlKind::Static,
     ".Benzyl. for C6H5-CH2-. A symbol can be defined after the calculation of a", kAlignCenter, 9,
     117, 253, 8},
    {kNoControlId, ControlKind::Static,
     "formula. The definitions can be used by entering them surrounded by points.", kAlignCenter, 9,
     129, 254, 8},
    {kNoControlId, ControlKind::BlackFrame, "", kStyleNone, 5, 146, 260, 43},
    {kNoControlId, ControlKind::Static,
     "If the radio button Mass Percents is activated, the percentage of the ", kAlignCenter, 11,
     151, 247, 8},
    {kNoControlId, ControlKind::Static,
     "elements will be calculated. To get information about the isotope distribution ",
     kAlignCenter, 10, 163, 250, 8},
    {kNoControlId, ControlKind::Static,
     "of the fragment, activate the radio button Isotope Distribution.", kAlignCenter, 10, 175, 250,
     8},
    {kNoControlId, ControlKind::BlackFrame, "", kStyleNone, 5, 192, 260, 30},
    {kNoControlId, ControlKind::Static,
     "Examples:        ch2=ch2        [Fe(Cp)2]        Ts-OCH3        Na2SO4 * 10 aq", kStyleNone,
     9, 196, 250, 9},
    {kNoControlId, ControlKind::Static,
     "[V{N(SiMe3)2}3]        .Benzyl.-Cl        2 (MgO * CaO)        Pb(ch3coo)4", kAlignCenter, 9,
     209, 250, 9},
    {platform::kIdOk, ControlKind::PushButton, "OK", kTabStop | kDefaultButton, 110, 231, 50, 12},
};

// The rows are placed by hand and nearly fill the height of 250: the last frame ends at 192 + 30 =
// 222 and the OK button at 231 + 12 = 243. Another line of text therefore means moving what stands
// below it and raising the height. The frames end at 5 + 260 = 265, which leaves the same margin
// of 5 on the right as on the left.
constexpr platform::DialogTemplate kHints{
    "HELP",   270, 250, "MS Sans Serif", 8, platform::kDialogCaption | platform::kDialogCentred,
    kControls};

}  // namespace

// Returns the same constant that the constructor passes to the dialog, so the layout can be
// inspected without creating one.
const platform::DialogTemplate& CHintsDlg::Template() {
    return kHints;
}

// The framework's own start is all it needs: centred over the main window, the focus on OK.
CHintsDlg::CHintsDlg(platform::FrameWindow& owner) : m_dialog(kHints, &owner) {}

// Returns only when the dialog has ended, and passes its result on unchanged.
int CHintsDlg::DoModal() {
    return m_dialog.DoModal();
}

}  // namespace ui
