// A push button drawn with pictures instead of its caption: the caption names them, with "U"
// appended for the normal picture and "D" for the pressed one.
#pragma once

#include "platform/control_host.h"

namespace platform {

class BitmapButton {
  public:
    // Takes over the painting of button `id` of `parent` and fits the button to its normal
    // picture. False when the caption names no pictures; the button then keeps its caption.
    bool AutoLoad(int id, ControlHost& parent);
};

}  // namespace platform
