#include "settings/profile.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <utility>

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
    // The sign is noted before it is skipped. Only one is taken, so "--5" stops at the second and
    // reads as 0.
    bool negative = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        ++pos;
    std::uint32_t value = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        // Unsigned arithmetic wraps by definition: "4294967297" ends as 1.
        value = value * 10u + static_cast<std::uint32_t>(text[pos] - '0');
    }
    // Negated while still unsigned, so "-2147483648" gives the lowest int without signed overflow.
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

namespace {

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0')
        return home;
    // getpwuid hands back static storage that a later call may overwrite, so the directory is
    // copied into the result at once. The last resort "." makes the path relative to the working
    // directory.
    const passwd* user = ::getpwuid(::getuid());
    return (user != nullptr && user->pw_dir != nullptr) ? user->pw_dir : ".";
}

std::string ConfigDirectory() {
    // Relative values are ignored, as the XDG base directory rules ask.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Testing the first character also rejects an empty value.
    if (config != nullptr && config[0] == '/')
        return config;
    return (std::filesystem::path(HomeDirectory()) / ".config").string();
}

}  // namespace

Profile::Profile(std::string path) : m_file(std::move(path)) {}

const std::string& Profile::Path() const {
    return m_file.Path();
}

int Profile::GetProfileInt(std::string_view section, std::string_view key, int defaultValue) const {
    std::optional<std::string> value = Snapshot()->Find(section, key);
    if (!value || value->empty())
        return defaultValue;
    return ReadProfileInteger(*value);
}

std::string Profile::GetProfileString(std::string_view section, std::string_view key,
                                      std::string_view defaultValue) const {
    std::optional<std::string> value = Snapshot()->Find(section, key);
    std::string text = value ? std::move(*value) : std::string(defaultValue);
    // The cut applies to the default as well as to a stored value, and it counts bytes.
    if (text.size() > kMaxProfileString)
        text.resize(kMaxProfileString);
    return text;
}

bool Profile::WriteProfileInt(std::string_view section, std::string_view key, int value) {
    return WriteProfileString(section, key, std::to_string(value));
}

bool Profile::WriteProfileString(std::string_view section, std::string_view key,
                                 std::string_view value) {
    // The first function may run long after this call, so it owns copies of the strings. The
    // second runs before the call returns and can use the views.
    return WriteOrHold(
        [section = std::string(section), key = std::string(key), value = std::string(value)](
            ini::IniDocument& document) { document.Set(section, key, value); },
        [&](ini::IniDocument& document) { return document.Set(section, key, value); });
}

bool Profile::RemoveProfileSection(std::string_view section) {
    return WriteOrHold([section = std::string(section)](
                           ini::IniDocument& document) { document.RemoveSection(section); },
                       [&](ini::IniDocument& document) {
                           document.RemoveSection(section);
                           return true;
                       });
}

// A refused key or value changes nothing in the document, held or not, so holding a write
// gives the same file as making it.
bool Profile::WriteOrHold(HeldWrite write, const std::function<bool(ini::IniDocument&)>& now) {
    // True here means queued, not stored. Whether the write reached the file is known only from
    // EndBatch, or from an Edit that stores the queue earlier.
    if (m_batch) {
        m_batch->push_back(std::move(write));
        return true;
    }
    return m_file.Edit(now);
}

std::shared_ptr<const ini::IniDocument> Profile::Snapshot() const {
    std::shared_ptr<const ini::IniDocument> current = m_file.Current();
    if (!m_batch || m_batch->empty())
        return current;
    // The current document is shared and const, so the held writes go into a copy. During a batch
    // with held writes each read makes such a copy, so a caller with many keys should take one
    // snapshot.
    auto held = std::make_shared<ini::IniDocument>(*current);
    for (const HeldWrite& write : *m_batch)
        write(*held);
    return held;
}

bool Profile::Edit(const std::function<bool(ini::IniDocument&)>& change) {
    if (!m_batch || m_batch->empty())
        return m_file.Edit(change);
    // The queue is emptied but the batch stays open: later writes are held again, and EndBatch
    // does not replay these.
    std::vector<HeldWrite> held = std::exchange(*m_batch, {});
    bool accepted = false;
    const bool stored = m_file.Edit([&](ini::IniDocument& document) {
        for (const HeldWrite& write : held)
            write(document);
        // The held writes are stored even when the change itself writes nothing.
        ini::IniDocument changed = document;
        // The change works on its own copy, so one that sets a key and then refuses leaves nothing
        // half done beside the held writes.
        accepted = change(changed);
        if (accepted)
            document = std::move(changed);
        return true;
    });
    // False can also mean that the held writes were stored and only the change was refused.
    return stored && accepted;
}

void Profile::BeginBatch() {
    // Batches do not nest: a second call keeps the queue, and the first EndBatch closes it.
    if (!m_batch)
        m_batch.emplace();
}

bool Profile::EndBatch() {
    if (!m_batch)
        return true;
    // An edit that changes nothing stores what the batch holds.
    const bool stored = m_batch->empty() || Edit([](ini::IniDocument&) { return true; });
    m_batch.reset();
    return stored;
}

std::string ChosenProfilePath() {
    const char* chosen = std::getenv("VALDRON_PROFILE");
    return chosen != nullptr ? chosen : "";
}

std::string DefaultProfilePath(std::string_view programName) {
    if (std::string chosen = ChosenProfilePath(); !chosen.empty())
        return chosen;
    return (std::filesystem::path(ConfigDirectory()) / (std::string(programName) + ".INI"))
        .string();
}

}  // namespace settings
