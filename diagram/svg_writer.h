// The isotope diagram as an SVG file. It takes the metafile's drawing operations (lines, text
// placed by alignment, the grid's dashed pen) in the metafile's frame, so the diagram pass draws
// it exactly as it draws the metafile and every web browser or document tool can show it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "diagram/export_file.h"
#include "diagram/metafile_writer.h"
#include "files/file_replacement.h"

namespace diagram {

class SvgWriter final : public MetafileTarget {
  public:
    explicit SvgWriter(std::string path);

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
    ExportFile m_file;
    std::string m_text;
    bool m_gridPen = false;
    TextAlign m_align = TextAlign::LeftTop;
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
};

}  // namespace diagram
