// Keyboard shortcuts by virtual key: the main window turns them into commands before the focused
// control sees the key.
#pragma once

namespace platform {

// Virtual key codes; letters and digits are their upper-case characters.
enum VirtualKey : int {
    kVkBack = 0x08,
    kVkTab = 0x09,
    kVkReturn = 0x0D,
    kVkEscape = 0x1B,
    kVkSpace = 0x20,
    kVkLeft = 0x25,
    kVkUp = 0x26,
    kVkRight = 0x27,
    kVkDown = 0x28,
    kVkInsert = 0x2D,
    kVkDelete = 0x2E,
    kVkF1 = 0x70,
    kVkF4 = 0x73,
    kVkF10 = 0x79,
    kVkF12 = 0x7B,
};

enum KeyModifier : unsigned {
    kModNone = 0,
    kModShift = 1u << 0,
    kModCtrl = 1u << 1,
    kModAlt = 1u << 2,
};

struct Accelerator {
    int key;  // VirtualKey or 'A'..'Z'
    unsigned modifiers;
    int command;
};

}  // namespace platform
