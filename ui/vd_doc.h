// The document of the single-document model: it exists because the model needs one, and holds,
// loads and saves nothing.
#pragma once

namespace ui {

class CVdDoc {
  public:
    bool OnNewDocument() { return true; }
    // Never set, so closing the program never asks about saving.
    bool IsModified() const { return false; }
};

}  // namespace ui
