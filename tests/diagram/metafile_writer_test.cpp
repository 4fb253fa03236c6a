// The metafile of the worked example and the byte-level rules of the format.
#include "diagram/metafile_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "diagram/diagram_render.h"
#include "tests/diagram/export_fixtures.h"

namespace {

using diagram_test::BenzeneInput;
using diagram_test::ReadFile;
using diagram_test::TempDir;

// Little-endian words, typed in from the record layout of the format.
std::string Words(std::initializer_list<std::uint16_t> words) {
    std::string bytes;
    for (const std::uint16_t word : words) {
        // The low byte goes first, whatever the byte order of the machine: 0x0214 becomes 14 02.
        bytes += static_cast<char>(word & 0xFF);
        bytes += static_cast<char>(word >> 8);
    }
    return bytes;
}

// Records with a size below 0x10000 words: size low word, size high word 0, function, ...
std::string Move(std::uint16_t y, std::uint16_t x) {
    // The parameters stand in reverse order, y before x, here and in the line and text records.
    return Words({5, 0, 0x0214, y, x});
}
std::string Line(std::uint16_t y, std::uint16_t x) {
    return Words({5, 0, 0x0213, y, x});
}
std::string Align(std::uint16_t align) {
    return Words({4, 0, 0x012E, align});
}
// The size counts words and includes the padding, while the length counts only the real
// characters: "100" has length 3, is passed as four bytes and gives 4 + 2 + 2 = 8 words.
std::string Text(std::uint16_t size, const std::string& padded, std::uint16_t length,
                 std::uint16_t y, std::uint16_t x) {
    return Words({size, 0, 0x0521, length}) + padded + Words({y, x});
}

// The explicit length is needed because the bytes contain zeros, at which a plain literal would
// end.
const std::string FirstFortyWithGrid(
    "\xD7\xCD\xC6\x9A\x00\x00\x00\x00\x00\x00\x78\x05\xB8\x01\x15\x00\x00\x00\x00\x00"
    "\xC4\x53\x01\x00\x09\x00\x00\x03\x55\x01\x00\x00\x03\x00\x18\x00\x00\x00\x00\x00",
    40);

// Everything after the headers up to the end record: metafile coordinates already
// transformed, x' = x + 200 and y' = 2 (120 - y).
std::string BenzeneRecords(bool grid) {
    std::string r;
    // The seven opening records up to the first move take 5 + 5 + 9 + 4 + 16 + 4 + 5 = 48 words
    // and are the same with and without the grid.
    r += Words({5, 0, 0x020B, 0, 0});
    r += Words({5, 0, 0x020C, 440, 1400});
    r += Words({9, 0, 0x02FA, 6, 4, 0, 0, 0, 0x0022});
    // Objects are selected by their order of creation: the first pen is 0, the font 1 and the grid
    // pen, if there is one, 2.
    r += Words({4, 0, 0x012D, 0});
    r += Words({16, 0, 0x02FB, 0xFFF0, 0, 0, 0, 400, 0, 0, 0, 0}) + std::string("Arial\0", 6) +
         Words({0});
    r += Words({4, 0, 0x012D, 1});
    r += Words({5, 0, 0x0209, 0, 0});
    r += Move(240, 1300) + Line(240, 200) + Line(40, 200);
    if (grid) {
        r += Move(240, 1300) + Line(40, 1300);
    }
    r += Align(0);
    r += Text(24, "Isotope distribution diagram of C6H6", 36, 300, 200);
    r += Align(0);
    // The tick of mass 78 runs from (366, -3) to (366, 0) in the diagram: x' = 366 + 200 = 566, y'
    // = 2 (120 + 3) = 246 and then 240.
    r += Move(246, 566) + Line(240, 566) + Text(7, "78", 2, 272, 562);
    r += Move(246, 932) + Line(240, 932) + Text(7, "79", 2, 272, 928);
    r += Align(24);
    // One character needs a padding byte, and the length 2 given to the string keeps that zero
    // from being cut off.
    r += Move(240, 205) + Line(240, 194) + Text(7, std::string("0\0", 2), 1, 248, 188);
    r += Move(200, 205) + Line(200, 194) + Text(7, "20", 2, 208, 184);
    r += Move(160, 205) + Line(160, 194) + Text(7, "40", 2, 168, 184);
    r += Move(120, 205) + Line(120, 194) + Text(7, "60", 2, 128, 184);
    r += Move(80, 205) + Line(80, 194) + Text(7, "80", 2, 88, 184);
    r += Move(40, 205) + Line(40, 194) + Text(8, std::string("100\0", 4), 3, 48, 180);
    r += Move(240, 566) + Line(40, 566) + Move(240, 932) + Line(226, 932);
    if (grid) {
        // The second pen is created only now, after the other lines are drawn, so it affects the
        // grid alone.
        r += Words({9, 0, 0x02FA, 2, 1, 0, 0, 0, 0x0022});
        r += Words({4, 0, 0x012D, 2});
        for (const std::uint16_t y : {200, 160, 120, 80, 40}) {
            r += Move(y, 206) + Line(y, 1300);
        }
    }
    r += Words({3, 0, 0x0000});
    return r;
}

std::string ExportMetafile(const std::string& path, bool grid) {
    diagram::MetafileWriter writer(path);
    // The file is read while the writer still exists, so it must be complete when RenderDiagram
    // returns and not wait for the destructor.
    const auto outcome = diagram::RenderDiagram(BenzeneInput(grid), {.metafile = &writer});
    EXPECT_EQ(outcome.metafile, diagram::ExportOutcome::Written);
    return ReadFile(path);
}

std::uint32_t Dword(const std::string& file, std::size_t offset) {
    std::uint32_t value = 0;
    // Starts at the highest byte and shifts the others in below it: 0A 01 00 00 gives 0x010A =
    // 266. The cast to unsigned keeps bytes from 0x80 up from turning negative.
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(file.at(offset + i));
    }
    return value;
}

std::uint16_t Word(const std::string& file, std::size_t offset) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(file.at(offset)) |
                                      static_cast<unsigned char>(file.at(offset + 1)) << 8);
}

void ExpectTrailer(const std::string& file) {
    ASSERT_GE(file.size(), 48u);
    const std::string trailer = file.substr(file.size() - 48);
    // The trailer states its own length in words, 24 for its 48 bytes, and lies outside the total
    // in the header.
    EXPECT_EQ(Dword(trailer, 0), 24u);
    EXPECT_EQ(trailer.back(), '\0');
    EXPECT_NE(trailer.find("VALDRON"), std::string::npos);
}

TEST(MetafileWriter, BenzeneWithGridMatchesTheWorkedExample) {
    const TempDir dir;
    const std::string file = ExportMetafile(dir.File("grid.wmf"), true);
    ASSERT_EQ(file.size(), 752u);
    EXPECT_EQ(file.substr(0, 40), FirstFortyWithGrid);
    // The total counts words from byte 22 up to the trailer: (752 - 22 - 48) / 2 = 341.
    EXPECT_EQ(Dword(file, 28), 341u);
    EXPECT_EQ(Word(file, 32), 3u);
    EXPECT_EQ(Dword(file, 34), 24u);
    // The total also covers the 18 header bytes from 22 to 39, so the records that start at byte
    // 40 are that much shorter.
    EXPECT_EQ(file.substr(40, 682 - 18), BenzeneRecords(true));
    ExpectTrailer(file);
}

TEST(MetafileWriter, BenzeneWithoutGridHasTwoObjectsAndNoGridRecords) {
    const TempDir dir;
    const std::string file = ExportMetafile(dir.File("plain.wmf"), false);
    ASSERT_EQ(file.size(), 606u);
    // Only the first 28 bytes are shared; the total that follows them depends on the grid.
    EXPECT_EQ(file.substr(0, 28), FirstFortyWithGrid.substr(0, 28));
    // The grid adds 73 words: 10 for the border, 13 for creating and selecting the pen and 50 for
    // five lines, and 341 - 73 = 268.
    EXPECT_EQ(Dword(file, 28), 268u);
    EXPECT_EQ(Word(file, 32), 2u);
    EXPECT_EQ(Dword(file, 34), 24u);
    EXPECT_EQ(file.substr(40, 268 * 2 - 18), BenzeneRecords(false));
    ExpectTrailer(file);
}

TEST(MetafileWriter, TwoExportsInARowAreIdentical) {
    const TempDir dir;
    // The two paths differ while the bytes must not, so nothing of the file name may get into the
    // content.
    EXPECT_EQ(ExportMetafile(dir.File("a.wmf"), true), ExportMetafile(dir.File("b.wmf"), true));
    // The same writer begun a second time starts from fresh totals.
    diagram::MetafileWriter writer(dir.File("c.wmf"));
    for (int round = 0; round < 2; ++round) {
        diagram::RenderDiagram(BenzeneInput(true), {.metafile = &writer});
    }
    EXPECT_EQ(ReadFile(dir.File("c.wmf")), ReadFile(dir.File("a.wmf")));
}

TEST(MetafileWriter, BytesOfValueTenAreWrittenUnchanged) {
    // 38 moves and 4 alignments bring the size to 57 + 190 + 16 + 3 = 266 = 0x010A words,
    // and the point (66, 115) becomes x' = 266, y' = 10.
    const TempDir dir;
    const std::string path = dir.File("ten.wmf");
    diagram::MetafileWriter writer(path);
    ASSERT_TRUE(writer.Begin());
    for (int i = 0; i < 38; ++i) {
        writer.MoveTo(66, 115);
    }
    for (int i = 0; i < 4; ++i) {
        writer.SetTextAlign(diagram::TextAlign::LeftTop);
    }
    ASSERT_TRUE(writer.End());
    const std::string file = ReadFile(path);
    ASSERT_EQ(file.size(), 22u + 266 * 2 + 48);
    EXPECT_EQ(file.substr(28, 4), std::string("\x0A\x01\x00\x00", 4));
    // The first move follows 40 header bytes and 96 bytes of opening records. It is compared with
    // the helper's record and with literal bytes, which checks the helper too.
    EXPECT_EQ(file.substr(136, 10), Move(10, 266));
    EXPECT_EQ(file.substr(136, 10), std::string("\x05\x00\x00\x00\x14\x02\x0A\x00\x0A\x01", 10));
    // A stream in text mode could put a carriage return before each byte of value 10 on some
    // platforms.
    EXPECT_EQ(file.find('\r'), std::string::npos);
}

TEST(MetafileWriter, OddTextIsPaddedWithOneZeroAndEvenTextIsNot) {
    const TempDir dir;
    const std::string path = dir.File("pad.wmf");
    diagram::MetafileWriter writer(path);
    ASSERT_TRUE(writer.Begin());
    writer.TextOut(0, 0, "100");
    writer.TextOut(0, 0, "20");
    ASSERT_TRUE(writer.End());
    const std::string file = ReadFile(path);
    // The records start after the headers (40 bytes) and the opening records (48 words).
    EXPECT_EQ(file.substr(136, 16),
              Words({8, 0, 0x0521, 3}) + std::string("100\0", 4) + Words({240, 200}));
    EXPECT_EQ(file.substr(152, 14), Words({7, 0, 0x0521, 2}) + "20" + Words({240, 200}));
    // Headers and opening records make 9 + 48 = 57 words, the two texts 8 and 7, the end record 3.
    EXPECT_EQ(Dword(file, 28), 57u + 8 + 7 + 3);
    EXPECT_EQ(Dword(file, 34), 16u);  // the font record stays the largest
}

}  // namespace
