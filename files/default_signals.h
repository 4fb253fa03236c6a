// Signals that still have their default action, taken for a handler of the program's own while
// the object lives. A signal that someone handles or ignores on purpose is left to them, and on
// the way out only the signals whose handler is still ours go back to the default.
#pragma once

#include <span>
#include <vector>

namespace files {

class DefaultSignalsTaken {
  public:
    using Handler = void (*)(int);
    // `flags` are sigaction's (SA_RESETHAND, ...).
    DefaultSignalsTaken(std::span<const int> which, Handler handler, int flags = 0);
    DefaultSignalsTaken(const DefaultSignalsTaken&) = delete;
    DefaultSignalsTaken& operator=(const DefaultSignalsTaken&) = delete;
    ~DefaultSignalsTaken();

  private:
    Handler m_handler;
    std::vector<int> m_taken;
};

}  // namespace files
