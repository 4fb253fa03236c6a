// What the labels of a form or dialog say, for tests and scripted checks of the texts a user
// reads, including those of labels that the program never addresses.
#pragma once

#include <string>
#include <vector>

#include "platform/control_host.h"

namespace platform {

// The texts of the window's static texts in template order.
std::vector<std::string> StaticTexts(const ControlHost& host);

}  // namespace platform
