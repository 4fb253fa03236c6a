// The toolkit's application object for code that draws or builds windows without the main
// program: tests and tools. Where an application object already exists it does nothing.
#pragma once

#include <memory>

#include "platform/surface.h"

namespace platform::test {

class GuiSession {
  public:
    GuiSession();
    ~GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

  private:
    struct App;
    std::unique_ptr<App> m_app;
};

// The desktop's palette as a dark theme sets it (light text on dark faces) while the object
// lives; the application must exist.
class DarkPalette {
  public:
    DarkPalette();
    ~DarkPalette();
    DarkPalette(const DarkPalette&) = delete;
    DarkPalette& operator=(const DarkPalette&) = delete;

    static constexpr Color kText{230, 230, 230};
    static constexpr Color kWindow{53, 53, 53};  // also the field and button faces

  private:
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};

// The toolkit's words as its X11 display goes, said on the calling thread; the toolkit would
// then end the process.
void SayTheDisplayIsLost();

}  // namespace platform::test
