#include "diagram/metafile_writer.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace diagram {
namespace {

// Function numbers of the records, as the format names them.
enum : std::uint16_t {
    META_EOF = 0x0000,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_TEXTOUT = 0x0521,
};

constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr std::uint16_t UnitsPerInch = 21;
constexpr std::uint16_t MetafileHeaderWords = 9;
constexpr std::uint16_t MetafileVersion = 0x0300;
constexpr std::uint16_t RecordHeaderWords = 3;
// Byte offset of the size, object count and largest record in the metafile header.
constexpr std::size_t HeaderTotalsOffset = 28;

constexpr std::uint16_t PenStyleDash = 2;
constexpr std::uint16_t PenStyleInsideFrame = 6;
// A pen record ends with one word after its colour, which readers skip; the program's files have
// always carried this value there (the writer's tests pin the bytes).
constexpr std::uint16_t PenTrailingWord = 0x0022;
constexpr std::uint16_t FontWeightNormal = 400;
constexpr std::string_view FontFace{"Arial\0", 6};

// The trailer's length in 16-bit words, including this length field itself: (4 + 44) / 2 = 24.
constexpr std::uint32_t TrailerWords = 24;
// Exactly 43 characters, so that with its zero byte the note fills its 44 bytes.
constexpr std::string_view CreatorNote = "Written by VALDRON, the mol mass calculator";
constexpr std::size_t CreatorNoteBytes = 44;
static_assert(CreatorNote.size() + 1 == CreatorNoteBytes);

// Little-endian bytes, two's complement for negative values.
class Bytes {
  public:
    // The cast keeps the low 16 bits, so -16 is stored as F0 FF; a value that needs more than 16
    // bits loses its upper part.
    Bytes& Word(std::int32_t value) {
        const auto word = static_cast<std::uint16_t>(value);
        m_data.push_back(static_cast<std::uint8_t>(word & 0xFF));
        m_data.push_back(static_cast<std::uint8_t>(word >> 8));
        return *this;
    }
    Bytes& Dword(std::uint32_t value) {
        Word(static_cast<std::uint16_t>(value & 0xFFFF));
        return Word(static_cast<std::uint16_t>(value >> 16));
    }
    Bytes& Text(std::string_view text) {
        m_data.insert(m_data.end(), text.begin(), text.end());
        return *this;
    }
    Bytes& Zeros(std::size_t count) {
        // resize rather than insert: GCC 12 at -O3 sees a false out-of-bounds fill in insert.
        m_data.resize(m_data.size() + count);
        return *this;
    }
    const std::vector<std::uint8_t>& Data() const { return m_data; }

  private:
    std::vector<std::uint8_t> m_data;
};

// The key, a handle (0), the bounding box (left, top, right, bottom), the units per inch and a
// reserved double word, then the checksum of those ten words.
std::vector<std::uint8_t> PlaceableHeader() {
    const std::array<std::uint16_t, 10> words = {static_cast<std::uint16_t>(PlaceableKey & 0xFFFF),
                                                 static_cast<std::uint16_t>(PlaceableKey >> 16),
                                                 0,
                                                 0,
                                                 0,
                                                 MetafileFrameWidth,
                                                 MetafileFrameHeight,
                                                 UnitsPerInch,
                                                 0,
                                                 0};
    Bytes header;
    std::uint16_t checksum = 0;
    for (const std::uint16_t word : words) {
        header.Word(word);
        checksum ^= word;
    }
    header.Word(checksum);
    return header.Data();
}

std::vector<std::uint8_t> MetafileHeader() {
    return Bytes()
        .Word(1)  // kept in memory, as opposed to on disk
        .Word(MetafileHeaderWords)
        .Word(MetafileVersion)
        .Dword(0)  // size, object count and largest record, filled in by PatchHeaderTotals
        .Word(0)
        .Dword(0)
        .Word(0)  // unused
        .Data();
}

// The style, the width as a point whose y is unused, the colour black, and the trailing word.
std::vector<std::uint8_t> Pen(std::uint16_t style, std::uint16_t width) {
    return Bytes().Word(style).Word(width).Word(0).Dword(0).Word(PenTrailingWord).Data();
}

// The height; width, escapement and orientation 0; the weight; italic, underline, strike-out,
// character set, precisions, quality and pitch a byte each, all 0; the face, padded to 8 bytes.
std::vector<std::uint8_t> Font() {
    return Bytes()
        .Word(-MetafileCharacterHeight)  // negative: the character's height, not the cell's
        .Word(0)
        .Word(0)
        .Word(0)
        .Word(FontWeightNormal)
        .Zeros(8)
        .Text(FontFace)
        .Word(0)
        .Data();
}

std::vector<std::uint8_t> Point(std::int32_t x, std::int32_t y) {
    return Bytes().Word(MetafileFrameY(y)).Word(MetafileFrameX(x)).Data();
}

std::vector<std::uint8_t> Trailer() {
    return Bytes()
        .Dword(TrailerWords)
        .Text(CreatorNote)
        .Zeros(CreatorNoteBytes - CreatorNote.size())
        .Data();
}

}  // namespace

MetafileWriter::MetafileWriter(std::string path) : m_file(std::move(path)) {}

bool MetafileWriter::Begin() {
    m_bytes.clear();
    m_nWmfSize = MetafileHeaderWords;
    m_nWmfMaxRecord = 0;
    m_nWmfObjects = 0;
    if (!m_file.Begin()) {
        return false;
    }
    m_bytes = PlaceableHeader();
    const auto header = MetafileHeader();
    m_bytes.insert(m_bytes.end(), header.begin(), header.end());
    Record(META_SETWINDOWORG, Bytes().Word(0).Word(0).Data());
    Record(META_SETWINDOWEXT, Bytes().Word(MetafileFrameHeight).Word(MetafileFrameWidth).Data());
    Record(META_CREATEPENINDIRECT, Pen(PenStyleInsideFrame, MetafilePenWidth));
    SelectObject();
    Record(META_CREATEFONTINDIRECT, Font());
    SelectObject();
    Record(META_SETTEXTCOLOR, Bytes().Dword(0).Data());
    return true;
}

void MetafileWriter::MoveTo(std::int32_t x, std::int32_t y) {
    Record(META_MOVETO, Point(x, y));
}

void MetafileWriter::LineTo(std::int32_t x, std::int32_t y) {
    Record(META_LINETO, Point(x, y));
}

void MetafileWriter::SetTextAlign(TextAlign align) {
    Record(META_SETTEXTALIGN, Bytes().Word(static_cast<std::uint16_t>(align)).Data());
}

void MetafileWriter::TextOut(std::int32_t x, std::int32_t y, std::string_view text) {
    Bytes parameters;
    parameters.Word(static_cast<std::int32_t>(text.size())).Text(text);
    parameters.Zeros(text.size() % 2).Word(MetafileFrameY(y)).Word(MetafileFrameX(x));
    Record(META_TEXTOUT, parameters.Data());
}

void MetafileWriter::SelectGridPen() {
    Record(META_CREATEPENINDIRECT, Pen(PenStyleDash, 1));
    SelectObject();
}

bool MetafileWriter::End() {
    if (!m_file.Begun()) {
        return false;
    }
    Record(META_EOF, {});
    const auto trailer = Trailer();
    m_bytes.insert(m_bytes.end(), trailer.begin(), trailer.end());
    PatchHeaderTotals();
    return m_file.Commit(
        std::string_view(reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size()));
}

// The parameters must have an even number of bytes, since the size is given in words: the 4 bytes
// of a point make a record of 3 + 2 = 5 words.
void MetafileWriter::Record(std::uint16_t function, const std::vector<std::uint8_t>& parameters) {
    const auto words = static_cast<std::int32_t>(RecordHeaderWords + parameters.size() / 2);
    const auto record = Bytes().Dword(static_cast<std::uint32_t>(words)).Word(function).Data();
    m_bytes.insert(m_bytes.end(), record.begin(), record.end());
    m_bytes.insert(m_bytes.end(), parameters.begin(), parameters.end());
    m_nWmfSize += words;
    m_nWmfMaxRecord = std::max(m_nWmfMaxRecord, words);
}

// Every object is selected right after it is created, so the index of the new object is the
// number created before it.
void MetafileWriter::SelectObject() {
    // The first pen, the font and the grid pen get 0, 1 and 2. This numbering holds because no
    // object is deleted, which would free its index for reuse.
    Record(META_SELECTOBJECT, Bytes().Word(m_nWmfObjects).Data());
    ++m_nWmfObjects;
}

void MetafileWriter::PatchHeaderTotals() {
    const auto totals = Bytes()
                            .Dword(static_cast<std::uint32_t>(m_nWmfSize))
                            .Word(m_nWmfObjects)
                            .Dword(static_cast<std::uint32_t>(m_nWmfMaxRecord))
                            .Data();
    // The offset is the 22 bytes of the placeable header plus 6 bytes into the main header; the
    // ten bytes overwrite their placeholders without moving any record.
    std::copy(totals.begin(), totals.end(), m_bytes.begin() + HeaderTotalsOffset);
}

}  // namespace diagram
