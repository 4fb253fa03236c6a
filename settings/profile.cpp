#include "settings/profile.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace settings {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// Windows accumulates in 32 unsigned bits, so an overlong number wraps rather than fails.
int ReadProfileInteger(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    bool negative = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        ++pos;
    std::uint32_t value = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        value = value * 10u + static_cast<std::uint32_t>(text[pos] - '0');
    }
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

namespace {

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0')
        return home;
    const passwd* user = ::getpwuid(::getuid());
    return (user != nullptr && user->pw_dir != nullptr) ? user->pw_dir : ".";
}

std::string ConfigDirectory() {
    // Relative values are ignored, as the XDG base directory rules ask.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return config;
    return (std::filesystem::path(HomeDirectory()) / ".config").string();
}

}  // namespace

Profile::Profile(std::string path) : file_(std::move(path)) {}

const std::string& Profile::Path() const {
    return file_.Path();
}

int Profile::GetProfileInt(std::string_view section, std::string_view key, int defaultValue) const {
    std::optional<std::string> value = file_.Find(section, key);
    if (!value || value->empty())
        return defaultValue;
    return ReadProfileInteger(*value);
}

std::string Profile::GetProfileString(std::string_view section, std::string_view key,
                                      std::string_view defaultValue) const {
    std::optional<std::string> value = file_.Find(section, key);
    std::string text = value ? std::move(*value) : std::string(defaultValue);
    if (text.size() > kMaxProfileString)
        text.resize(kMaxProfileString);
    return text;
}

bool Profile::WriteProfileInt(std::string_view section, std::string_view key, int value) {
    return file_.Write(section, key, std::to_string(value));
}

bool Profile::WriteProfileString(std::string_view section, std::string_view key,
                                 std::string_view value) {
    return file_.Write(section, key, value);
}

bool Profile::RemoveProfileSection(std::string_view section) {
    return file_.RemoveSection(section);
}

profile::IniDocument Profile::Snapshot() const {
    return file_.Read();
}

bool Profile::Edit(const std::function<bool(profile::IniDocument&)>& change) {
    return file_.Edit(change);
}

std::string DefaultProfilePath(std::string_view programName) {
    const char* chosen = std::getenv("VALDRON_PROFILE");
    if (chosen != nullptr && *chosen != '\0')
        return chosen;
    return (std::filesystem::path(ConfigDirectory()) / (std::string(programName) + ".INI"))
        .string();
}

}  // namespace settings
