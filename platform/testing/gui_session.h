// The toolkit's application object for code that draws or builds windows without the main
// program: tests and tools. Where an application object already exists it does nothing.
#pragma once

#include <memory>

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

}  // namespace platform::test
