// The main window's menu bar and keyboard shortcuts (resource 2).
#pragma once

#include <span>

#include "platform/menu.h"

namespace ui {

platform::MenuBar MainMenu();
// Stands in for the menu bar while a calculation runs: the same titles, greyed, with no items.
platform::MenuBar LockedMenu();
std::span<const platform::Accelerator> MainAccelerators();

}  // namespace ui
