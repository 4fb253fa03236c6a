// A file written under a temporary name beside its final path and renamed over it only once
// every byte is on disk, so a failed export never leaves a partial file or spoils an old one.
#pragma once

#include <cstdio>
#include <span>
#include <string>

namespace diagram {

class AtomicFile {
  public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    // Creates the temporary file beside `path`; false when that is impossible.
    bool Open(const std::string& path);
    // Writes `bytes`, flushes and renames the temporary file to the path. False on any
    // failure, in which case the temporary file is gone and the path is untouched.
    bool Commit(std::span<const unsigned char> bytes);

  private:
    void Discard();

    std::FILE* m_file = nullptr;
    std::string m_path;
    std::string m_tempPath;
};

}  // namespace diagram
