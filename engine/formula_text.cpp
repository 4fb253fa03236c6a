#include "engine/formula_text.h"

#include <cstring>

namespace engine {

char PastedCharacter(char32_t character) {
    if (character >= U'\u2080' && character <= U'\u2089') {
        return static_cast<char>('0' + (character - U'\u2080'));
    }
    switch (character) {
        case U'\u00B7':  // middle dot
        case U'\u2022':  // bullet
        case U'\u2219':  // bullet operator
            return '*';
        case U'\u00A0':  // no-break space
        case U'\u202F':  // narrow no-break space
            return ' ';
        default:
            return 0;
    }
}

int InsertChar(char* text, int pos, char ch) {
    const int length = static_cast<int>(std::strlen(text));
    if (pos > length) {
        pos = length;
    }
    // The caller's buffer needs one spare byte, since the NUL moves up too.
    std::memmove(text + pos + 1, text + pos, static_cast<size_t>(length - pos + 1));
    text[pos] = ch;
    return length + 1;
}

int DeleteChar(char* text, int pos) {
    const int length = static_cast<int>(std::strlen(text));
    if (pos < 0 || pos >= length) {
        return length;
    }
    // Deleting at 1 in "abc" moves 2 bytes, 'c' and the NUL.
    std::memmove(text + pos, text + pos + 1, static_cast<size_t>(length - pos));
    return length - 1;
}

}  // namespace engine
