// The profile operations of the program over its profile file: options, window position,
// history and user-defined symbols all go through them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini/ini_document.h"
#include "platform/ini/ini_file.h"

namespace settings {

// GetProfileString hands back at most this many characters.
inline constexpr std::size_t kMaxProfileString = 4095;

class Profile {  // the profile file at one path; every call sees the file as it is now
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
    std::shared_ptr<const ini::IniDocument> Snapshot() const;
    // Reads, changes and replaces the file under its lock in one step, so that a change that
    // depends on what was read cannot collide with a second running copy of the program.
    // Writes held by a batch go first, in the same step.
    bool Edit(const std::function<bool(ini::IniDocument&)>& change);

    // From here on the writes and section removals are held, and EndBatch makes them one
    // replacement of the file under one lock: the file ends exactly as it would after each on
    // its own, without a synced replacement per key. Reads see the held writes.
    void BeginBatch();
    // False when the held writes could not be stored; true also when there were none.
    bool EndBatch();

    // Why the last write that reached the file failed; nothing after one that succeeded.
    const std::optional<files::Failure>& LastWriteFailure() const { return m_file.LastFailure(); }

  private:
    using HeldWrite = std::function<void(ini::IniDocument&)>;

    bool WriteOrHold(HeldWrite write, const std::function<bool(ini::IniDocument&)>& now);

    ini::IniFile m_file;
    std::optional<std::vector<HeldWrite>> m_batch;
};

// A value read as GetProfileInt reads it: leading blanks, an optional sign, the digits up to the
// first other character; no digits read as 0.
int ReadProfileInteger(std::string_view text);

// $VALDRON_PROFILE when set; else <programName>.INI in $XDG_CONFIG_HOME, or ~/.config when unset.
std::string DefaultProfilePath(std::string_view programName);
// The profile that the user chose with $VALDRON_PROFILE; empty when it is unset or empty.
std::string ChosenProfilePath();

}  // namespace settings
