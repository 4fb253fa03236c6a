// The application object of the window system: it brings up the toolkit, runs the message loop,
// pumps waiting messages during long computations and owns the way the user is asked things.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/prompts.h"

namespace platform {

class Dialog;

class Application {
  public:
    // Brings up the toolkit unless it already runs in this process; the command line is not
    // handed to it. The native prompts are used until SetPrompts replaces them.
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The caption of every message box.
    void SetName(std::string_view name);
    // The desktop entry that started the program, without ".desktop": task bars and docks
    // match the windows to it, for its name and icon.
    void SetDesktopEntry(std::string_view name);

    void SetPrompts(std::unique_ptr<Prompts> prompts);
    Prompts& GetPrompts();
    // A message box captioned with the application name.
    void MessageBox(std::string_view text);

    // Called each time a modal dialog of this application is on the screen and taking input,
    // after the dialog's own shown handler: tests answer the dialogs that commands open.
    void SetDialogShownHook(std::function<void(Dialog&)> hook);
    void DialogShown(Dialog& dialog);

    // While Run runs, the request to end the program (SIGTERM, SIGHUP or SIGINT, where they
    // would end it at once) cancels the open modal dialogs and then calls `end`, so that the
    // program ends as its user would end it, keeping what it writes at exit. A computation that
    // pumps messages is first asked to stop with `stop`, and the end follows once it has
    // returned. Where a computation or a dialog does not go, or a second request comes before
    // the message loop has taken the first, the signal ends the program at once, as without the
    // handler.
    void SetEndRequestHandler(std::function<void()> end, std::function<void()> stop);

    // When the connection to the display breaks while Run runs, the toolkit ends the program
    // there and then, with status 1. `lost` is called just before, on the main thread, so that
    // the program can still write what it keeps at exit; nothing can be shown any more.
    void SetDisplayLostHandler(std::function<void()> lost);

    // Runs the message loop until Quit; returns the code handed to Quit.
    int Run();
    // Ends the running message loop; before Run it only sets the code Run will return at once.
    void Quit(int exitCode);

    // Dispatches every waiting event without waiting for more; shortcuts are not translated
    // meanwhile.
    void PumpMessages();

    // The toolkit's side, for the rest of this layer.
    struct Impl;
    Impl& impl() const { return *m_impl; }

  private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
