// The HPGL plot file: the diagram as pen-plotter commands on one line, and the target
// interface through which the diagram pass reaches it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "diagram/export_file.h"
#include "files/file_replacement.h"

namespace diagram {

class PlotTarget {
  public:
    virtual ~PlotTarget() = default;
    // False when the file cannot be created; the pass then leaves the target alone.
    virtual bool Begin() = 0;
    virtual void MoveTo(std::int32_t x, std::int32_t y) = 0;
    virtual void LineTo(std::int32_t x, std::int32_t y) = 0;
    // The point is the lower left corner of the first character.
    virtual void Label(std::int32_t x, std::int32_t y, std::string_view text) = 0;
    // False when the file could not be completed; the path is then left as it was.
    virtual bool End() = 0;
};

class PlotWriter final : public PlotTarget {
  public:
    explicit PlotWriter(std::string path);

    bool Begin() override;
    void MoveTo(std::int32_t x, std::int32_t y) override;
    void LineTo(std::int32_t x, std::int32_t y) override;
    void Label(std::int32_t x, std::int32_t y, std::string_view text) override;
    bool End() override;

    const std::string& Path() const { return m_file.Path(); }
    // Why the file was not written, after a Begin or End that returned false.
    const std::optional<files::Failure>& WriteFailure() const { return m_file.Failure(); }

  private:
    ExportFile m_file;
    std::string m_commands;
};

}  // namespace diagram
