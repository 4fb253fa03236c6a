#include "engine/row_order.h"

namespace engine {

namespace {

// Character classes in their order. The end of a text ranks first, so that a row that is the
// beginning of another comes first (Me before Me2 and Meth).
enum class Rank { End, Separator, Punctuation, Digit, Letter, NonAscii };

Rank RankOf(unsigned char c) {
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

unsigned char Folded(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

}  // namespace

int CompareRowText(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const unsigned char ca = Folded(static_cast<unsigned char>(*a));
        const unsigned char cb = Folded(static_cast<unsigned char>(*b));
        const Rank ra = RankOf(ca);
        const Rank rb = RankOf(cb);
        if (ra != rb) {
            return ra < rb ? -1 : 1;
        }
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
        if (ca == '\0') {
            return 0;
        }
    }
}

}  // namespace engine
