// The formulas of a batch as bytes come in: lines of standard input or a file, and arguments,
// turned into the 8-bit text the engine reads. Kept apart from the program so that anything
// that has bytes (a test, a fuzzer) can drive it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/function_ref.h"

namespace cli {

// The formula field's limit: longer text is refused rather than cut.
inline constexpr std::size_t MaxFormulaCharacters = 255;

enum class LineProblem {
    None,
    Nul,  // the line holds a NUL byte
    // More bytes than any line of MaxFormulaCharacters characters needs; such a line is not
    // kept. A shorter line that still holds too many characters is refused when it is decoded.
    TooLong,
};

struct InputLine {
    std::string_view bytes;  // without its line end; empty when TooLong
    std::int64_t number;     // 1 for the first line of the input
    LineProblem problem;
};

using LineHook = engine::FunctionRef<void(const InputLine& line)>;

// Splits bytes into lines at LF, dropping a CR before it and a UTF-8 byte order mark at the
// start, and skipping empty lines. It holds at most one line's worth of bytes, whatever the
// length of a line or of the input.
class LineSplitter {
  public:
    void Feed(std::string_view bytes, LineHook hook);
    // The last line when the input does not end in a line end.
    void Finish(LineHook hook);

  private:
    void EndLine(std::string_view line, LineHook hook);

    std::string m_line;
    std::int64_t m_number = 0;
    bool m_tooLong = false;
};

// A formula as the engine reads it: 8-bit text in the program's Latin-1 set.
struct DecodedFormula {
    std::string text;
    std::int32_t badCharacter = -1;  // character position of the first unreadable character
    bool tooLong = false;
};

// UTF-8 text as a terminal or a document gives it. Subscript digits read as digits, the
// middle dot, bullet and bullet operator as the adduct '*', and no-break spaces as blanks; a
// character beyond Latin-1, a malformed sequence or a NUL is refused at its character position.
DecodedFormula DecodeFormula(std::string_view utf8);

// The character of the UTF-8 sequence at `at`, and its bytes; no bytes when it is malformed.
struct CodePoint {
    std::uint32_t value;
    std::size_t length;  // 0: malformed
};
CodePoint NextCodePoint(std::string_view text, std::size_t at);

// Bytes of the well-formed UTF-8 sequence at `at`; 0 when it is malformed.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

// What output shows for a malformed byte of the input, so that it stays UTF-8: U+FFFD, one
// character, as CharacterColumn counts the byte.
inline constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

// Characters (code points, a malformed byte counting as one) in the first `bytes` bytes.
std::size_t CharacterColumn(std::string_view utf8, std::size_t bytes);

// Latin-1 text as UTF-8, for output.
void AppendUtf8(std::string& out, std::string_view latin1);

}  // namespace cli
