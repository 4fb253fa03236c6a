#include "files/default_signals.h"

#include <signal.h>

namespace files {

DefaultSignalsTaken::DefaultSignalsTaken(std::span<const int> which, Handler handler, int flags)
    : m_handler(handler) {
    for (const int signal : which) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction ours {};
        ours.sa_handler = handler;
        ours.sa_flags = flags;
        sigemptyset(&ours.sa_mask);
        if (::sigaction(signal, &ours, nullptr) == 0)
            m_taken.push_back(signal);
    }
}

DefaultSignalsTaken::~DefaultSignalsTaken() {
    for (const int signal : m_taken) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == m_handler)
            ::signal(signal, SIG_DFL);
    }
}

}  // namespace files
