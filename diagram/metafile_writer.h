// The placeable Windows metafile, built record by record in the byte layout of the format, and
// the target interface through which the diagram pass reaches it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagram/export_file.h"
#include "diagram/screen_surface.h"
#include "files/file_replacement.h"

namespace diagram {

// The metafile's frame, which the SVG file shares: 1400 by 440 units, showing diagram x from
// -200 to 1200 at one unit each and y from 120 down to -100 at two, drawn with a pen 4 units
// wide and characters 16 units high.
inline constexpr std::int32_t MetafileFrameWidth = 1400;
inline constexpr std::int32_t MetafileFrameHeight = 440;
inline constexpr std::int32_t MetafilePenWidth = 4;
inline constexpr std::int32_t MetafileCharacterHeight = 16;

constexpr std::int32_t MetafileFrameX(std::int32_t x) {
    return x + 200;
}
constexpr std::int32_t MetafileFrameY(std::int32_t y) {
    return 2 * (120 - y);
}

class MetafileTarget {
  public:
    virtual ~MetafileTarget() = default;
    // False when the file cannot be created; the pass then leaves the target alone.
    virtual bool Begin() = 0;
    virtual void MoveTo(std::int32_t x, std::int32_t y) = 0;
    virtual void LineTo(std::int32_t x, std::int32_t y) = 0;
    virtual void SetTextAlign(TextAlign align) = 0;
    virtual void TextOut(std::int32_t x, std::int32_t y, std::string_view text) = 0;
    // Creates and selects the dashed pen of the grid lines.
    virtual void SelectGridPen() = 0;
    // False when the file could not be completed; the path is then left as it was.
    virtual bool End() = 0;
};

class MetafileWriter final : public MetafileTarget {
  public:
    explicit MetafileWriter(std::string path);

    bool Begin() override;
    void MoveTo(std::int32_t x, std::int32_t y) override;
    void LineTo(std::int32_t x, std::int32_t y) override;
    void SetTextAlign(TextAlign align) override;
    void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override;
    void SelectGridPen() override;
    bool End() override;

    const std::string& Path() const { return m_file.Path(); }
    // Why the file was not written, after a Begin or End that returned false.
    const std::optional<files::Failure>& WriteFailure() const { return m_file.Failure(); }

  private:
    void Record(std::uint16_t function, const std::vector<std::uint8_t>& parameters);
    void SelectObject();
    void PatchHeaderTotals();

    ExportFile m_file;
    std::vector<std::uint8_t> m_bytes;
    // Sizes count 16-bit words, as the format does.
    std::int32_t m_nWmfSize = 0;
    std::int32_t m_nWmfMaxRecord = 0;
    std::int32_t m_nWmfObjects = 0;
};

}  // namespace diagram
