#include "cli/batch_input.h"

#include <algorithm>

#include "engine/formula_text.h"

namespace cli {
namespace {

// No line of MaxFormulaCharacters characters needs more: three bytes for a subscript digit,
// four for anything else outside Latin-1, plus a CR.
constexpr std::size_t MaxLineBytes = MaxFormulaCharacters * 4 + 1;

// Editors that save UTF-8 may begin the file with a byte order mark. Out of line, as the line
// loop runs it once.
[[gnu::noinline, gnu::cold]] std::string_view WithoutByteOrderMark(std::string_view line) {
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    return line.starts_with(ByteOrderMark) ? line.substr(ByteOrderMark.size()) : line;
}

// What a character stands for in a formula; 0 for none.
char FormulaCharacter(std::uint32_t c) {
    if (const char pasted = engine::PastedCharacter(c)) {
        return pasted;
    }
    return c != 0 && c <= 0xFF ? static_cast<char>(c) : '\0';
}

}  // namespace

// `at` must lie inside text. The bytes E2 82 82 give 0x2, then 0x82, then 0x2082 with length 3,
// the subscript two.
CodePoint NextCodePoint(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    std::uint32_t value = 0;
    // The lowest value that needs this many bytes: C1 81 decodes to 0x41, which is below 0x80, and
    // is refused as a long spelling of 'A'.
    std::uint32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return {0, 0};
    }
    if (at + length > text.size()) {
        return {0, 0};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return {0, 0};
        }
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not text.
    if (value < smallest || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        return {0, 0};
    }
    return {value, length};
}

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    return NextCodePoint(text, at).length;
}

void LineSplitter::Feed(std::string_view bytes, LineHook hook) {
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        // Text already held, or an overlong line under way, makes this piece a mere tail, which
        // must take the longer path below.
        if (end != std::string_view::npos && m_line.empty() && !m_tooLong &&
            piece.size() <= MaxLineBytes) {
            EndLine(piece, hook);  // the usual case: a whole line within the bytes
            bytes.remove_prefix(end + 1);
            continue;
        }
        if (!m_tooLong) {
            if (m_line.size() + piece.size() > MaxLineBytes) {
                // The held part is dropped and the rest skipped up to the next LF; the flag
                // carries this over to later calls.
                m_tooLong = true;
                m_line.clear();
            } else {
                m_line.append(piece);
            }
        }
        if (end == std::string_view::npos) {
            return;
        }
        // EndLine reads both m_line and m_tooLong, so they are reset after it. The hook's bytes
        // point into m_line or the caller's chunk and must be copied to outlive the call.
        EndLine(m_line, hook);
        m_line.clear();
        m_tooLong = false;
        bytes.remove_prefix(end + 1);
    }
}

void LineSplitter::Finish(LineHook hook) {
    // An overlong line holds no text, so the flag has to be asked as well.
    if (!m_line.empty() || m_tooLong) {
        EndLine(m_line, hook);
    }
    m_line.clear();
    m_tooLong = false;
}

void LineSplitter::EndLine(std::string_view line, LineHook hook) {
    ++m_number;
    if (m_tooLong) {
        hook({{}, m_number, LineProblem::TooLong});
        return;
    }
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    if (m_number == 1) [[unlikely]] {
        line = WithoutByteOrderMark(line);
    }
    if (!line.empty()) {
        // A plain loop: lines are short, and a library search costs more to start than this.
        const bool nul = std::find(line.begin(), line.end(), '\0') != line.end();
        hook({line, m_number, nul ? LineProblem::Nul : LineProblem::None});
    }
}

DecodedFormula DecodeFormula(std::string_view utf8) {
    DecodedFormula decoded;
    decoded.text.reserve(std::min(utf8.size(), MaxFormulaCharacters + 1));
    std::size_t at = 0;
    for (std::int32_t character = 0; at < utf8.size(); ++character) {
        // text gains one byte per character, so its size counts characters: 255 pass, and a 256th
        // sets tooLong.
        if (decoded.text.size() == MaxFormulaCharacters) {
            decoded.tooLong = true;
            return decoded;
        }
        const CodePoint point = NextCodePoint(utf8, at);
        const char c = point.length == 0 ? '\0' : FormulaCharacter(point.value);
        if (c == '\0') {
            if (decoded.badCharacter < 0) {
                decoded.badCharacter = character;
            }
            decoded.text += '?';  // keeps later positions in step; the formula is refused anyway
            // An unsupported character is skipped whole; a malformed one has length 0 and needs
            // the minimum of 1, or the loop would never end.
            at += std::max<std::size_t>(point.length, 1);
            continue;
        }
        decoded.text += c;
        at += point.length;
    }
    return decoded;
}

std::size_t CharacterColumn(std::string_view utf8, std::size_t bytes) {
    std::size_t column = 0;
    // A character that begins before `bytes` counts in full, even when the limit falls inside its
    // sequence.
    for (std::size_t at = 0; at < std::min(bytes, utf8.size()); ++column) {
        at += std::max<std::size_t>(NextCodePoint(utf8, at).length, 1);
    }
    return column;
}

void AppendUtf8(std::string& out, std::string_view latin1) {
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            // Two bytes are enough for Latin-1: 0xE9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
}

}  // namespace cli
