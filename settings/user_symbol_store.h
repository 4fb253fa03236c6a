// The user-defined symbols: up to 50 named formulas kept in the "User-Defined" section of
// the profile file, slot i as the keys "i" (name) and "iN" (formula). The file is the only
// copy; every operation sees it as it is now.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/profile.h"

namespace settings {

inline constexpr int kUserSymbolSlots = 50;
inline constexpr std::size_t kMaxSymbolNameLength = 14;
// A name of a hand-edited file is used as far as this many characters. A formula is used
// whole: cut, it would stand for another compound; the reading refuses one that does not fit.
inline constexpr std::size_t kMaxStoredSymbolName = 255;
inline constexpr std::string_view kUserSymbolSection = "User-Defined";

// Shown instead of any name check when adding to a store that already holds 50 symbols.
inline constexpr std::string_view kMaxSymbolsMessage =
    "Maximum Number of User-Defined Symbols Reached (50) !";

// The messages of CheckSymbolName, in the order its rules are applied.
inline constexpr std::string_view kSymbolNameTooLongMessage =
    "The Maximum Length Of User-Defined Symbol Name Is 14 !";
inline constexpr std::string_view kSymbolNameEmptyMessage = "String Is Empty !";
inline constexpr std::string_view kSymbolNameInvalidMessage =
    "Invalid Characters In Name (A..Z,a..z,0..9) !";
inline constexpr std::string_view kSymbolNameExistsMessage =
    "Name Already Exists! Delete Existing Definition First!";

struct UserSymbol {
    int slot = 0;
    std::string name;
    std::string formula;
};

class UserSymbolStore {
  public:
    explicit UserSymbolStore(Profile& profile) : m_profile(profile) {}

    // The occupied slots in ascending order.
    std::vector<UserSymbol> ReadUserSymbols() const;

    // The message of the first rule the name breaks, or nothing when it may be used. Names
    // are compared exactly, letter case significant.
    static std::optional<std::string> CheckSymbolName(std::string_view name,
                                                      const std::vector<std::string>& existing);

    // The slot used, or nothing when all 50 are occupied, when a slot holds the name already
    // (or the file cannot be written). The file is looked at and filled in one locked step, so
    // two running copies adding at the same moment take neither the same slot nor the same name.
    std::optional<int> AddUserSymbol(std::string_view name, std::string_view formula);
    // Every slot holding the old name gets the new one; slots and formulas stay. False when
    // the file could not be written.
    bool RenameUserSymbol(std::string_view oldName, std::string_view newName);
    // Frees every slot holding the name; its two keys stay with empty values. False when the
    // file could not be written.
    bool DeleteUserSymbol(std::string_view name);
    // The formula of the first slot holding the name; empty when none does.
    std::string FindUserSymbol(std::string_view name) const;

    // Why the last change could not be written, naming the file; nothing when it was.
    const std::optional<files::Failure>& LastWriteFailure() const {
        return m_profile.LastWriteFailure();
    }

  private:
    Profile& m_profile;
};

}  // namespace settings
