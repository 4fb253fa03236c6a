#include "diagram/svg_writer.h"

#include <utility>

namespace diagram {
namespace {

// A text aligned at its top has its baseline this far below; Arial's ascent is 0.905 em.
constexpr std::int32_t TopToBaseline = 14;

// The formula is 8-bit text in the program's Latin-1; SVG wants UTF-8 with markup escaped.
void AppendEscaped(std::string& out, std::string_view text) {
    // Latin-1 codes equal the Unicode code points, so a byte from 0x80 up becomes two UTF-8 bytes:
    // 0xE9 gives C3 A9. Control characters below 0x20 are dropped, as XML forbids most of them.
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                if (byte >= 0x80) {
                    out += static_cast<char>(0xC0 | (byte >> 6));
                    out += static_cast<char>(0x80 | (byte & 0x3F));
                } else if (byte >= 0x20) {
                    out += c;
                }
        }
    }
}

}  // namespace

SvgWriter::SvgWriter(std::string path) : m_file(std::move(path)) {}

bool SvgWriter::Begin() {
    m_text.clear();
    m_gridPen = false;
    m_align = TextAlign::LeftTop;
    if (!m_file.Begin()) {
        return false;
    }
    const std::string width = std::to_string(MetafileFrameWidth);
    const std::string height = std::to_string(MetafileFrameHeight);
    m_text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    m_text += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" +
              height + "\" viewBox=\"0 0 " + width + " " + height + "\">\n";
    m_text += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    m_text += "<g stroke=\"black\" stroke-width=\"" + std::to_string(MetafilePenWidth) +
              "\" stroke-linecap=\"square\" font-family=\"Arial, Helvetica, sans-serif\" "
              "font-size=\"" +
              std::to_string(MetafileCharacterHeight) + "\">\n";
    return true;
}

void SvgWriter::MoveTo(std::int32_t x, std::int32_t y) {
    // Nothing is written for a move; the point only becomes the start of the next line.
    m_x = x;
    m_y = y;
}

void SvgWriter::LineTo(std::int32_t x, std::int32_t y) {
    m_text += "<line x1=\"" + std::to_string(MetafileFrameX(m_x)) + "\" y1=\"" +
              std::to_string(MetafileFrameY(m_y)) + "\" x2=\"" + std::to_string(MetafileFrameX(x)) +
              "\" y2=\"" + std::to_string(MetafileFrameY(y)) + "\"";
    if (m_gridPen) {
        m_text += " stroke-width=\"1\" stroke-dasharray=\"6 3\" stroke-linecap=\"butt\"";
    }
    m_text += "/>\n";
    m_x = x;
    m_y = y;
}

void SvgWriter::SetTextAlign(TextAlign align) {
    m_align = align;
}

void SvgWriter::TextOut(std::int32_t x, std::int32_t y, std::string_view text) {
    std::int32_t baseline = MetafileFrameY(y);
    const char* anchor = "start";
    switch (m_align) {
        case TextAlign::LeftTop:
            baseline += TopToBaseline;
            break;
        case TextAlign::CentreTop:
            baseline += TopToBaseline;
            anchor = "middle";
            break;
        case TextAlign::LeftBaseline:
            break;
    }
    m_text += "<text x=\"" + std::to_string(MetafileFrameX(x)) + "\" y=\"" +
              std::to_string(baseline) + "\" text-anchor=\"" + anchor +
              "\" stroke=\"none\" fill=\"black\">";
    AppendEscaped(m_text, text);
    m_text += "</text>\n";
}

void SvgWriter::SelectGridPen() {
    // The dashed pen stays in force for all later lines until the next Begin.
    m_gridPen = true;
}

bool SvgWriter::End() {
    if (!m_file.Begun()) {
        return false;
    }
    m_text += "</g>\n</svg>\n";
    return m_file.Commit(m_text);
}

}  // namespace diagram
