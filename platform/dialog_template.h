// Dialog templates as data: every form and dialog of the program is a table of controls with
// their IDs, kinds, texts, styles and rectangles in dialog units.
#pragma once

#include <span>

namespace platform {

// The ID of controls that the program never addresses (labels, frames).
inline constexpr int kNoControlId = -1;

// The buttons that end a dialog.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

enum class ControlKind {
    Static,      // a line of text
    BlackFrame,  // a thin black rectangle around a group, or a rule when it is flat
    Edit,        // a single-line edit field
    ComboBox,    // an edit field with a drop-down list
    CheckBox,
    RadioButton,
    PushButton,
    ListBox,  // the owner-drawn list, built by the list box widget of this layer
};

// A template states every style its control has; the bits marked "(as built)" are how this layer
// builds every such control anyway, so nothing reads them: a line edit always scrolls sideways,
// the program's list always keeps its rows sorted, draws them itself and reports clicks.
enum ControlStyle : unsigned {
    kStyleNone = 0,
    kTabStop = 1u << 0,
    kDisabled = 1u << 1,
    kGroup = 1u << 2,        // starts a group of radio buttons
    kAlignRight = 1u << 3,   // static text
    kAlignCenter = 1u << 4,  // static text
    kReadOnly = 1u << 5,     // edit field
    kBorder = 1u << 6,
    kAutoHScroll = 1u << 7,        // edit field and combo box scroll sideways (as built)
    kAutoCheck = 1u << 8,          // check box and radio button toggle themselves when clicked
    kDefaultButton = 1u << 9,      // push button that Enter presses
    kSorted = 1u << 10,            // list box keeps its rows sorted (as built)
    kNotify = 1u << 11,            // list box reports clicks (as built)
    kNoIntegralHeight = 1u << 12,  // (as built)
    kVScroll = 1u << 13,
    kHScroll = 1u << 14,
    kOwnerDrawFixed = 1u << 15,  // (as built)
    kHasStrings = 1u << 16,      // (as built)
    kHidden = 1u << 17,          // never shown; its rectangle still counts
    kOwnerDraw = 1u << 18,       // push button whose face the program draws; its text is not shown
};

// Rectangle as left, top, width, height in dialog units.
struct ControlTemplate {
    int id;
    ControlKind kind;
    const char* text;
    unsigned style;
    int x, y, cx, cy;
};

// Stated as the template has it, read by nothing: every dialog gets a title bar with a close
// box, and a dialog that is centred over its owner centres itself when it starts.
enum DialogStyle : unsigned {
    kDialogNone = 0,
    kDialogCaption = 1u << 0,  // title bar with a close box
    kDialogCentred = 1u << 1,  // centred over its owner when shown
};

struct DialogTemplate {
    const char* caption;
    int cx, cy;            // dialog units
    const char* fontName;  // stated, not used: the desktop's face stands in (DialogFont)
    int pointSize;
    unsigned style;
    std::span<const ControlTemplate> controls;  // in tab order
};

}  // namespace platform
