#include "files/removed_on_signal.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace files {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// What the handler reads: a copy of the path in static storage, as a handler may not allocate.
char g_path[4096];
volatile sig_atomic_t g_watched = 0;

extern "C" void RemoveAndEnd(int signal) {
    RemoveWatchedFileNow();
    // The action is back to the default (SA_RESETHAND); the signal, blocked while this runs,
    // ends the process once the handler returns.
    ::raise(signal);
}

}  // namespace

void RemoveWatchedFileNow() {
    if (g_watched)
        ::unlink(g_path);
}

RemovedOnSignal::RemovedOnSignal(const std::string& path) {
    if (g_watched || path.size() >= sizeof g_path)
        return;
    std::memcpy(g_path, path.c_str(), path.size() + 1);
    g_watched = 1;
    m_signals.emplace(kSignals, RemoveAndEnd, SA_RESETHAND);
}

RemovedOnSignal::~RemovedOnSignal() {
    if (!m_signals)
        return;
    // The handlers go before the path, so that no signal finds the one without the other.
    m_signals.reset();
    g_watched = 0;
}

}  // namespace files
