// A template laid out offscreen in a face and size of the caller's choice, with every text that
// its control cannot show in full: for tests of the templates on the faces of Linux desktops.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/surface.h"

namespace platform::test {

struct CutText {
    std::string text;
    Size needed;     // pixels of the text as the style draws it
    Size available;  // pixels of the place the style draws it in, within the control
};

struct TemplateLayout {
    std::string family;  // of the face the font database gave for the one asked for
    std::vector<CutText> cut;
    int controlsOutside = 0;  // controls that reach past the client area
};

TemplateLayout LayOutTemplate(const DialogTemplate& dialog, std::string_view family,
                              double pointSize);

}  // namespace platform::test
