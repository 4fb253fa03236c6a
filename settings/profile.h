// The profile operations of the program over its profile file: options, window position,
// history and user-defined symbols all go through them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/profile/ini_document.h"
#include "platform/profile/ini_file.h"

namespace settings {

// GetProfileString hands back at most this many characters.
inline constexpr std::size_t kMaxProfileString = 4095;

class Profile {  // the profile file at one path; every call reads it afresh
  public:
    explicit Profile(std::string path);
    const std::string& Path() const;

    // Read as Windows reads it: leading blanks, an optional sign, the digits up to the first
    // other character. No digits read as 0; a missing key or an empty value as the default.
    int GetProfileInt(std::string_view section, std::string_view key, int defaultValue) const;
    std::string GetProfileString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue = {}) const;
    bool WriteProfileInt(std::string_view section, std::string_view key, int value);
    // Line breaks in the value are written as blanks, so a value cannot add keys.
    bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value);
    bool RemoveProfileSection(std::string_view section);

    // One reading of the whole file, for a caller that looks at many keys together.
    profile::IniDocument Snapshot() const;
    // Reads, changes and replaces the file under its lock in one step, so that a change that
    // depends on what was read cannot collide with a second running copy of the program.
    bool Edit(const std::function<bool(profile::IniDocument&)>& change);

  private:
    profile::IniFile file_;
};

// A value read as GetProfileInt reads it: leading blanks, an optional sign, the digits up to the
// first other character; no digits read as 0.
int ReadProfileInteger(std::string_view text);

// $VALDRON_PROFILE when set; else <programName>.INI in $XDG_CONFIG_HOME, or ~/.config when unset.
std::string DefaultProfilePath(std::string_view programName);

}  // namespace settings
