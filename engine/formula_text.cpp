/*
 * Shifts the tail of a NUL-terminated text in place to insert or delete one character, returning
 * the resulting length.
 */
#include "engine/formula_text.h"

#include <cstring>

namespace engine {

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
