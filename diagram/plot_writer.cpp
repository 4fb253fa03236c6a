#include "diagram/plot_writer.h"

#include <utility>

namespace diagram {
namespace {

// Initialise; user units x -100 to 1500 and y -50 to 150 over the plotting area, room around
// the diagram's 0 to 1100 by 0 to 100 for the labels and the title; characters 0.75 % of the
// area wide and 1.6 % high; pen 1.
constexpr std::string_view PlotHeader = "IN;SC-100 1500 -50 150;SR0.75,1.6;SP1;";
// Pen up, and the pen put away.
constexpr std::string_view PlotFooter = "PU;SP0;";
// ETX, the label terminator a plotter expects by default.
constexpr char LabelTerminator = '\x03';

std::string AbsolutePoint(std::int32_t x, std::int32_t y) {
    return "PA" + std::to_string(x) + " " + std::to_string(y) + ";";
}

}  // namespace

PlotWriter::PlotWriter(std::string path) : m_file(std::move(path)) {}

bool PlotWriter::Begin() {
    m_commands.clear();
    if (!m_file.Begin()) {
        return false;
    }
    m_commands += PlotHeader;
    return true;
}

void PlotWriter::MoveTo(std::int32_t x, std::int32_t y) {
    m_commands += "PU;" + AbsolutePoint(x, y);
}

void PlotWriter::LineTo(std::int32_t x, std::int32_t y) {
    m_commands += "PD;" + AbsolutePoint(x, y);
}

void PlotWriter::Label(std::int32_t x, std::int32_t y, std::string_view text) {
    MoveTo(x, y);
    m_commands += "PD;LB";
    m_commands += text;
    m_commands += LabelTerminator;
}

bool PlotWriter::End() {
    if (!m_file.Begun()) {
        return false;
    }
    m_commands += PlotFooter;
    return m_file.Commit(m_commands);
}

}  // namespace diagram
