#include "settings/user_symbol_store.h"

#include <algorithm>
#include <array>

namespace settings {
namespace {

using ini::IniDocument;

std::string NameKey(int slot) {
    return std::to_string(slot);
}
std::string FormulaKey(int slot) {
    return std::to_string(slot) + "N";
}

std::string Stored(const IniDocument& document, const std::string& key) {
    return document.Find(kUserSymbolSection, key).value_or(std::string());
}

std::string SlotName(const IniDocument& document, int slot) {
    std::string name = Stored(document, NameKey(slot));
    if (name.size() > kMaxStoredSymbolName)
        name.resize(kMaxStoredSymbolName);
    return name;
}

// The free slots are those named "".
std::optional<int> FirstSlotNamed(const IniDocument& document, std::string_view name) {
    for (int slot = 0; slot < kUserSymbolSlots; ++slot) {
        if (SlotName(document, slot) == name)
            return slot;
    }
    return std::nullopt;
}

// Plain ASCII ranges, independent of the locale: accented letters are refused.
bool IsLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Each rule gets the same two arguments, used or not, so that rules without captures fit one plain
// function pointer.
struct NameRule {
    bool (*holds)(std::string_view name, const std::vector<std::string>& existing);
    std::string_view message;
};

// In the order they are applied; the first that fails gives the message.
const std::array<NameRule, 4> kNameRules{{
    {[](std::string_view name, const std::vector<std::string>&) {
         return name.size() <= kMaxSymbolNameLength;
     },
     kSymbolNameTooLongMessage},
    {[](std::string_view name, const std::vector<std::string>&) { return !name.empty(); },
     kSymbolNameEmptyMessage},
    {[](std::string_view name, const std::vector<std::string>&) {
         // all_of is true for an empty name, so the rule for empty names has to come before this
         // one.
         return std::all_of(name.begin(), name.end(), IsLetterOrDigit);
     },
     kSymbolNameInvalidMessage},
    {[](std::string_view name, const std::vector<std::string>& existing) {
         return std::find(existing.begin(), existing.end(), name) == existing.end();
     },
     kSymbolNameExistsMessage},
}};

}  // namespace

std::vector<UserSymbol> UserSymbolStore::ReadUserSymbols() const {
    // The pointer must live as long as the reference taken from it. One snapshot also keeps a name
    // and its formula from the same state of the file.
    const std::shared_ptr<const IniDocument> snapshot = m_profile.Snapshot();
    const IniDocument& document = *snapshot;
    std::vector<UserSymbol> symbols;
    for (int slot = 0; slot < kUserSymbolSlots; ++slot) {
        std::string name = SlotName(document, slot);
        if (!name.empty()) {
            // Free slots leave gaps: with slots 0 and 3 occupied, the entry at index 1 has slot 3.
            // Callers must use the slot field, not the index.
            symbols.push_back({slot, std::move(name), Stored(document, FormulaKey(slot))});
        }
    }
    return symbols;
}

std::optional<std::string> UserSymbolStore::CheckSymbolName(
    std::string_view name, const std::vector<std::string>& existing) {
    for (const NameRule& rule : kNameRules) {
        if (!rule.holds(name, existing))
            return std::string(rule.message);
    }
    return std::nullopt;
}

std::optional<int> UserSymbolStore::AddUserSymbol(std::string_view name, std::string_view formula) {
    std::optional<int> used;
    bool written = m_profile.Edit([&](IniDocument& document) {
        // Another running copy may have stored the name since the caller checked it.
        if (FirstSlotNamed(document, name))
            return false;
        used = FirstSlotNamed(document, "");
        return used && document.Set(kUserSymbolSection, NameKey(*used), name) &&
               document.Set(kUserSymbolSection, FormulaKey(*used), formula);
    });
    return written ? used : std::nullopt;
}

bool UserSymbolStore::RenameUserSymbol(std::string_view oldName, std::string_view newName) {
    // An empty name would match every free slot.
    if (oldName.empty())
        return true;
    return m_profile.Edit([&](IniDocument& document) {
        // The scan does not stop at the first match, because a hand-edited file may hold the same
        // name in several slots.
        for (int slot = 0; slot < kUserSymbolSlots; ++slot) {
            if (SlotName(document, slot) == oldName) {
                document.Set(kUserSymbolSection, NameKey(slot), newName);
            }
        }
        return true;
    });
}

bool UserSymbolStore::DeleteUserSymbol(std::string_view name) {
    // Without this test each free slot would match and have empty keys written into it.
    if (name.empty())
        return true;
    return m_profile.Edit([&](IniDocument& document) {
        for (int slot = 0; slot < kUserSymbolSlots; ++slot) {
            if (SlotName(document, slot) == name) {
                document.Set(kUserSymbolSection, NameKey(slot), "");
                document.Set(kUserSymbolSection, FormulaKey(slot), "");
            }
        }
        return true;
    });
}

std::string UserSymbolStore::FindUserSymbol(std::string_view name) const {
    if (name.empty())
        return std::string();
    const std::shared_ptr<const IniDocument> snapshot = m_profile.Snapshot();
    const IniDocument& document = *snapshot;
    const std::optional<int> slot = FirstSlotNamed(document, name);
    return slot ? Stored(document, FormulaKey(*slot)) : std::string();
}

}  // namespace settings
