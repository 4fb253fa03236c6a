// The main window's menu bar and keyboard shortcuts (resource 2).
#pragma once

#include <span>

#include "platform/accelerator.h"
#include "platform/menu.h"

namespace ui {

platform::MenuBar MainMenu();
std::span<const platform::Accelerator> MainAccelerators();

}  // namespace ui
