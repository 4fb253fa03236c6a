/*
 * Writes bytes under a temporary name, then renames that file to the requested path. Open chooses
 * the name and keeps the stream and both paths; Commit uses them up, so each Commit needs its own
 * successful Open. Discard drops whatever is still pending, for Open, a failed Commit and the
 * destructor alike.
 */
#include "export/atomic_file.h"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

namespace diagram {
namespace {

// Tries this many fresh names before giving up on a directory that is crowded with leftovers.
constexpr int TempNameAttempts = 16;

std::string TempNameBeside(const std::filesystem::path& target, unsigned salt) {
    std::filesystem::path temp = target.parent_path();
    // With salt 7, out/a.bin becomes out/.a.bin.7.tmp, in the target's own directory so that the
    // rename need not cross file systems.
    temp /= "." + target.filename().string() + "." + std::to_string(salt) + ".tmp";
    return temp.string();
}

}  // namespace

AtomicFile::~AtomicFile() {
    Discard();
}

bool AtomicFile::Open(const std::string& path) {
    Discard();
    const std::filesystem::path target(path);
    if (!target.has_filename()) {
        return false;
    }
    std::random_device entropy;
    for (int attempt = 0; attempt < TempNameAttempts; ++attempt) {
        std::string temp = TempNameBeside(target, entropy());
        // "x" creates exclusively, so an unrelated file that happens to bear the name is
        // never truncated.
        m_file = std::fopen(temp.c_str(), "wbx");
        if (m_file != nullptr) {
            m_path = path;
            m_tempPath = std::move(temp);
            return true;
        }
        // Only a name collision is worth another salt; a missing directory, say, would fail every
        // time.
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

bool AtomicFile::Commit(std::span<const unsigned char> bytes) {
    if (m_file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size() &&
                         std::fflush(m_file) == 0;
    // Closes even after a failed write; closing can itself report an error, which also prevents
    // the rename.
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    std::error_code error;
    if (written && closed) {
        std::filesystem::rename(m_tempPath, m_path, error);
        if (!error) {
            // With the name forgotten, a later Discard has nothing to remove.
            m_tempPath.clear();
            return true;
        }
    }
    Discard();
    return false;
}

void AtomicFile::Discard() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_tempPath.empty()) {
        std::remove(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

}  // namespace diagram
