#include "engine/row_order.h"

#include <cstdint>

namespace engine {

namespace {

// Character classes in their order. The end of a text ranks first, so that a row that is the
// beginning of another comes first (Me before Me2 and Meth).
enum class Rank { End, Separator, Punctuation, Digit, Letter, NonAscii };

constexpr Rank RankOf(unsigned char c) {
    if (c == '\0') {
        return Rank::End;
    }
    if (c == '|') {
        return Rank::Separator;
    }
    if (c >= '0' && c <= '9') {
        return Rank::Digit;
    }
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        return Rank::Letter;
    }
    return c < 0x80 ? Rank::Punctuation : Rank::NonAscii;
}

constexpr unsigned char Folded(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Each byte's place in the order as one number, its rank above its folded value, so that a
// comparison is one lookup and one test for each character: a batch sorts the rows of every
// formula, and the lists sort theirs on every insertion.
struct OrderKeys {
    std::uint16_t of[256] = {};
    constexpr OrderKeys() {
        for (int c = 0; c < 256; ++c) {
            const auto byte = static_cast<unsigned char>(c);
            of[c] = static_cast<std::uint16_t>(static_cast<int>(RankOf(byte)) << 8 | Folded(byte));
        }
    }
};
constexpr OrderKeys Keys{};

}  // namespace

int CompareRowText(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const std::uint16_t ka = Keys.of[static_cast<unsigned char>(*a)];
        const std::uint16_t kb = Keys.of[static_cast<unsigned char>(*b)];
        if (ka != kb) {
            return ka < kb ? -1 : 1;
        }
        if (ka == 0) {  // both ended
            return 0;
        }
    }
}

}  // namespace engine
