#include "files/removed_on_signal.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <iterator>

namespace files {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// What the handler reads: a copy of the path in static storage, as a handler may not allocate.
char g_path[4096];
volatile sig_atomic_t g_watched = 0;

extern "C" void RemoveAndEnd(int signal) {
    if (g_watched)
        ::unlink(g_path);
    // The action is back to the default (SA_RESETHAND); the signal, blocked while this runs,
    // ends the process once the handler returns.
    ::raise(signal);
}

}  // namespace

RemovedOnSignal::RemovedOnSignal(const std::string& path) {
    if (g_watched || path.size() >= sizeof g_path)
        return;
    std::memcpy(g_path, path.c_str(), path.size() + 1);
    g_watched = 1;
    m_watching = true;
    for (unsigned i = 0; i < std::size(kSignals); ++i) {
        struct sigaction current {};
        if (::sigaction(kSignals[i], nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction ours {};
        ours.sa_handler = RemoveAndEnd;
        ours.sa_flags = SA_RESETHAND;
        sigemptyset(&ours.sa_mask);
        if (::sigaction(kSignals[i], &ours, nullptr) == 0)
            m_installed |= 1u << i;
    }
}

RemovedOnSignal::~RemovedOnSignal() {
    if (!m_watching)
        return;
    for (unsigned i = 0; i < std::size(kSignals); ++i) {
        if ((m_installed & (1u << i)) == 0)
            continue;
        struct sigaction current {};
        // Put back only what is still ours.
        if (::sigaction(kSignals[i], nullptr, &current) == 0 && current.sa_handler == RemoveAndEnd)
            ::signal(kSignals[i], SIG_DFL);
    }
    g_watched = 0;
}

}  // namespace files
