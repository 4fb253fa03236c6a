#include "platform/command_router.h"

#include <utility>

namespace platform {

void CommandRouter::Add(int id, Handler handler, Rule enabled) {
    m_entries[id] = Entry{std::move(handler), std::move(enabled)};
}

void CommandRouter::Remove(int id) {
    m_entries.erase(id);
}

bool CommandRouter::IsEnabled(int id) const {
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        return false;
    return !it->second.enabled || it->second.enabled();
}

bool CommandRouter::Execute(int id) const {
    if (!IsEnabled(id))
        return false;
    // A copy, because the handler may replace its own entry while it runs.
    Handler handler = m_entries.at(id).handler;
    if (handler)
        handler();
    return true;
}

}  // namespace platform
