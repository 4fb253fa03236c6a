// Commands by numeric ID: each has a handler and an optional enabling rule, and the rule is asked
// again right before every execution, whether the command comes from a menu, a shortcut or a post.
#pragma once

#include <functional>
#include <map>

namespace platform {

class CommandRouter {
  public:
    using Handler = std::function<void()>;
    using Rule = std::function<bool()>;

    // A command without a rule is always enabled. Registering an ID again replaces it.
    void Add(int id, Handler handler, Rule enabled = {});
    void Remove(int id);

    // A command that nobody handles counts as disabled, so its menu item is greyed.
    bool IsEnabled(int id) const;
    // Runs the handler only when the rule still allows it; says whether it ran.
    bool Execute(int id) const;

  private:
    struct Entry {
        Handler handler;
        Rule enabled;
    };
    std::map<int, Entry> m_entries;
};

}  // namespace platform
