// Shared fixture data and file helpers of the export tests.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "diagram/diagram_render.h"

namespace diagram_test {

// C6H6 as the isotope engine gives it: masses 78 to 82, relative intensities 100, 7, 0, 0, 0,
// each table closed by the end marker.
inline constexpr std::array<std::int32_t, 6> BenzeneMasses = {78, 79, 80, 81, 82, -1};
inline constexpr std::array<std::int32_t, 6> BenzeneIntensities = {100, 7, 0, 0, 0, -1};

// The label metrics of a common screen.
inline constexpr diagram::LabelMetrics ScreenMetrics{.halfWidth = 4, .halfHeight = 8};

inline diagram::DiagramInput BenzeneInput(bool grid) {
    return diagram::DiagramInput{
        .peaks = {.masses = BenzeneMasses, .intensities = BenzeneIntensities},
        .grid = grid,
        .formula = "C6H6",
        .metrics = ScreenMetrics,
    };
}

// A fresh directory, removed with everything in it when the test ends.
class TempDir {
  public:
    TempDir() {
        std::random_device entropy;
        m_path = std::filesystem::temp_directory_path() /
                 ("valdron-export-" + std::to_string(entropy()) + std::to_string(entropy()));
        std::filesystem::create_directories(m_path);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }

    std::string File(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& Path() const { return m_path; }

    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

  private:
    std::filesystem::path m_path;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

}  // namespace diagram_test
