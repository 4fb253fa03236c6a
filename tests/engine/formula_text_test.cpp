/*
 * Checks inserting and deleting one character in a NUL-terminated text in place: each table row
 * gets a fresh buffer, and both the returned number and the text left behind are compared.
 */
#include "engine/formula_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace engine {
namespace {

TEST(FormulaText, InsertChar) {
    struct Case {
        const char* before;
        int pos;
        const char* after;
    };
    const Case cases[] = {
        {"HO", 1, "H!O"}, {"HO", 0, "!HO"}, {"HO", 2, "HO!"},
        {"", 0, "!"},     {"HO", 9, "HO!"},  // beyond the end appends instead of writing past the
                                             // terminator
    };
    for (const Case& c : cases) {
        // Eight bytes leave room for the added character: the longest result, "HO!", takes four
        // with its terminator.
        char text[8] = {};
        std::snprintf(text, sizeof text, "%s", c.before);
        // The result is the new length, not the place of insertion: "HO" at 9 gives 3.
        EXPECT_EQ(InsertChar(text, c.pos, '!'), static_cast<int>(std::strlen(c.after)));
        EXPECT_STREQ(text, c.after) << c.before << " at " << c.pos;
    }
}

TEST(FormulaText, DeleteChar) {
    struct Case {
        const char* before;
        int pos;
        const char* after;
    };
    const Case cases[] = {
        {"H!O", 1, "HO"}, {"H!O", 0, "!O"}, {"H!O", 2, "H!"},
        {"H", 0, ""},     {"HO", 2, "HO"},  // at the terminator: nothing to remove
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        char text[8] = {};
        std::snprintf(text, sizeof text, "%s", c.before);
        // A deletion that removes nothing still returns the length, so "HO" at 2 gives 2.
        EXPECT_EQ(DeleteChar(text, c.pos), static_cast<int>(std::strlen(c.after)));
        EXPECT_STREQ(text, c.after) << c.before << " at " << c.pos;
    }
}

}  // namespace
}  // namespace engine
