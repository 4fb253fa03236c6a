// The document of the single-document model: it exists because the model needs one, and holds,
// loads and saves nothing.
#pragma once

namespace ui {

class CVdDoc {
  public:
};

}  // namespace ui
