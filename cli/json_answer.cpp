#include "cli/json_answer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/answer_rows.h"
#include "cli/batch_input.h"
#include "cli/shortest_double.h"
#include "engine/element_table.h"
#include "engine/hill_formula.h"

namespace cli {
namespace {

// An answer is many small pieces, and a check for room before each would cost more than most
// of them: room is made once for each part (the head, a row, the explanation), as much as the
// part can take, and its pieces are written at a plain pointer.

// Any 64-bit integer.
constexpr std::size_t IntegerRoom = 24;
// The most bytes a byte of text becomes in a JSON string: "\u00XX" for a control character,
// "\ufffd" for a malformed byte, two UTF-8 bytes for a Latin-1 letter.
constexpr std::size_t EscapedRoom = 6;
// The head's names and punctuation (115 bytes), its outcome name (16 at most) and its numbers,
// two integers and a double, besides its texts.
constexpr std::size_t HeadRoom = 115 + 16 + 2 * IntegerRoom + ShortestDoubleRoom;
// A row's names and punctuation (59 bytes at most) and its numbers, two integers and a double,
// besides its symbol and percent text.
constexpr std::size_t RowRoom = 59 + 2 * IntegerRoom + ShortestDoubleRoom;
// An element count's names and punctuation (23 bytes), its symbol (4 at most) and its count.
constexpr std::size_t CountRoom = 23 + 4 + IntegerRoom;
// The explanation's names and punctuation (43 bytes), besides its texts.
constexpr std::size_t ExplanationRoom = 43;

char* Put(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

char* PutNumber(char* at, double value) {
    return WriteShortestDouble(at, value);
}

char* PutNumber(char* at, std::int64_t value) {
    return std::to_chars(at, at + IntegerRoom, value).ptr;
}

// Which bytes a JSON string cannot hold as they are: control characters, the quote and the
// backslash, and the bytes of UTF-8 sequences, which are checked. A table, for the inputs of
// a batch are scanned byte by byte.
struct JsonEscapeTable {
    bool needed[256] = {};
    constexpr JsonEscapeTable() {
        for (int byte = 0; byte < 256; ++byte) {
            needed[byte] = byte < 0x20 || byte == '"' || byte == '\\' || byte >= 0x80;
        }
    }
};
constexpr JsonEscapeTable JsonEscapes{};

bool NeedsJsonEscape(unsigned char byte) {
    return JsonEscapes.needed[byte];
}

// The text of a JSON string, without its quotes, which go with the names and punctuation
// beside it; at most EscapedRoom bytes for each byte of `utf8`.
char* PutJsonText(char* at, std::string_view utf8) {
    static constexpr char Hex[] = "0123456789abcdef";
    for (std::size_t from = 0; from < utf8.size();) {
        // Plain characters go in runs; formulas are mostly nothing else.
        std::size_t end = from;
        while (end < utf8.size() && !NeedsJsonEscape(static_cast<unsigned char>(utf8[end]))) {
            ++end;
        }
        at = Put(at, utf8.substr(from, end - from));
        from = end;
        if (from == utf8.size()) {
            break;
        }
        const auto byte = static_cast<unsigned char>(utf8[from]);
        if (byte >= 0x80) {
            const std::size_t length = Utf8SequenceLength(utf8, from);
            // A malformed byte cannot stand in a JSON text; it becomes U+FFFD.
            at = Put(at, length == 0 ? std::string_view("\\ufffd") : utf8.substr(from, length));
            from += std::max<std::size_t>(length, 1);
            continue;
        }
        if (byte == '"' || byte == '\\') {
            *at++ = '\\';
            *at++ = static_cast<char>(byte);
        } else {
            at = Put(at, "\\u00");
            *at++ = Hex[byte >> 4];
            *at++ = Hex[byte & 0xF];
        }
        ++from;
    }
    return at;
}

// The same for 8-bit text of the engine's Latin-1 set, which is mostly plain ASCII.
char* PutJsonLatin1Text(char* at, std::string_view latin1) {
    if (std::none_of(latin1.begin(), latin1.end(),
                     [](char c) { return NeedsJsonEscape(static_cast<unsigned char>(c)); })) {
        return Put(at, latin1);
    }
    if (std::all_of(latin1.begin(), latin1.end(), [](char c) { return c >= 0; })) {
        return PutJsonText(at, latin1);  // ASCII is UTF-8 already
    }
    std::string utf8;
    AppendUtf8(utf8, latin1);
    return PutJsonText(at, utf8);
}

// From the input to the mass number. The program's own names, numbers and mass text need no
// escapes and go in as they are.
void AppendHead(OutputBuffer& out, const Answer& answer, std::string_view massText) {
    // The result formula's room is that of the longest, which saves measuring it.
    char* at = out.Room(
        HeadRoom + massText.size() +
        EscapedRoom * (answer.input.size() + answer.message.size() + engine::MaxFormulaLength));
    at = Put(at, "{\"input\":\"");
    at = answer.plainInput ? Put(at, answer.input) : PutJsonText(at, answer.input);
    at = Put(Put(at, "\",\"outcome\":\""), OutcomeName(answer.outcome));
    at = PutJsonText(Put(at, "\",\"message\":\""), answer.message);
    *at++ = '"';
    if (answer.position >= 0) {
        at = PutNumber(Put(at, ",\"position\":"), std::int64_t{answer.position});
    }
    if (const engine::FormulaReading* reading = answer.reading) {
        at = Put(at, ",\"result_formula\":\"");
        at = PlainResultFormula(answer) ? Put(at, answer.input)
                                        : PutJsonLatin1Text(at, reading->resultFormula);
        at = PutNumber(Put(at, "\",\"mol_mass\":"), reading->molarMass);
        at = Put(Put(at, ",\"mol_mass_text\":\""), massText);
        at = PutNumber(Put(at, "\",\"mass_number\":"), std::int64_t{reading->massNumber});
    }
    out.Advance(at);
}

void AppendRows(OutputBuffer& out, const Answer& answer) {
    out.Append(",\"rows\":[");
    bool first = true;
    for (const Row& row : StructuredRows(answer)) {
        char* at = out.Room(RowRoom + row.symbol.size() + row.percentText.size());
        if (Isotopes(answer)) {
            at = Put(at, first ? "{\"mass_number\":" : ",{\"mass_number\":");
            at = PutNumber(at, std::int64_t{row.number});
            at = PutNumber(Put(at, ",\"intensity\":"), std::int64_t{row.intensity});
        } else {
            at = Put(Put(at, first ? "{\"symbol\":\"" : ",{\"symbol\":\""), row.symbol);
            at = PutNumber(Put(at, "\",\"count\":"), std::int64_t{row.number});
        }
        at = PutNumber(Put(at, ",\"percent\":"), row.percent);
        at = Put(Put(Put(at, ",\"percent_text\":\""), row.percentText), "\"}");
        out.Advance(at);
        first = false;
    }
    out.Append("]");
}

void AppendExplanation(OutputBuffer& out, const engine::FormulaReading& reading,
                       const engine::FormulaTables& formula) {
    const engine::HillCounts counts = engine::CollectHillCounts(formula);
    const std::string hill = engine::HillFormula(counts);
    const std::string_view readText = reading.readText;
    char* at = out.Room(ExplanationRoom + hill.size() + EscapedRoom * readText.size());
    at = PutJsonLatin1Text(Put(at, ",\"read_as\":\""), readText);
    at = Put(Put(at, "\",\"hill_formula\":\""), hill);
    out.Advance(Put(at, "\",\"counts\":["));
    for (int i = 0; i < counts.size; ++i) {
        at = out.Room(CountRoom);
        at = Put(at, i == 0 ? "{\"symbol\":\"" : ",{\"symbol\":\"");
        at = Put(at, engine::ElementTable[counts.elements[i].symbolIndex].symbol);
        at = PutNumber(Put(at, "\",\"count\":"), std::int64_t{counts.elements[i].count});
        out.Advance(Put(at, "}"));
    }
    out.Append("]");
}

}  // namespace

void AppendJsonAnswer(OutputBuffer& out, const Answer& answer) {
    const engine::FormulaReading* reading = answer.reading;
    if (reading == nullptr) {
        AppendHead(out, answer, {});
        out.Append("}\n");
        return;
    }
    AppendHead(out, answer, MolMassText(answer));
    AppendRows(out, answer);
    if (answer.explain) {
        AppendExplanation(out, *reading, *answer.formula);
    }
    out.Append("}\n");
}

}  // namespace cli
