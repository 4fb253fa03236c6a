// A temporary file that an interrupted writer does not leave behind.
#pragma once

#include <optional>
#include <string>

#include "files/default_signals.h"

namespace files {

// While it lives, a signal that ends the process (interrupt, terminate, hang-up) first removes
// the file at the path and then ends the process as it would have. A signal that the program
// handles or ignores itself is left to it. One file at a time: while one is watched, another
// is not.
class RemovedOnSignal {
  public:
    explicit RemovedOnSignal(const std::string& path);
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;
    ~RemovedOnSignal();

  private:
    std::optional<DefaultSignalsTaken> m_signals;  // only while a path is watched
};

// Removes the file that a RemovedOnSignal watches, if there is one: for a signal handler of the
// program's own that is about to end the process. Safe to call in a signal handler.
void RemoveWatchedFileNow();

}  // namespace files
