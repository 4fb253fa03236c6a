/*
 * Checks the in-memory editor for profile text: parse a string, look keys up, set or remove, and
 * compare the whole resulting text byte for byte. Most tests run a table of small documents, with
 * a new document for each row so that edits cannot add up. Together they fix that names match
 * without regard to case, that untouched lines keep their blanks and line ends, and that input
 * which could not be read back is refused or made harmless. The last test repeats these promises
 * on thousands of generated documents, using a model of the expected value written out in the test
 * itself.
 */
#include "platform/ini/ini_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace ini {
namespace {

// As a Windows program leaves it: CRLF, names in any case, blanks around '=', comments and
// the sections of other programs.
const std::string kWindowsFile =
    "; VALDRON settings\r\n"
    "[Options]\r\n"
    "StayOnTop=1\r\n"
    "savePOSITION = 0\r\n"
    "MassOrIsotope=1019\r\n"
    "\r\n"
    "[other program]\r\n"
    "; keep this\r\n"
    "Path=C:\\TOOLS\\X.EXE\r\n"
    "\r\n"
    "[WINDOW SIZE]\r\n"
    "Rect=0020 0010 0400 0300   \r\n"
    "\r\n"
    "[History]\r\n"
    "0=H2O\r\n"
    "1 =  C6H6  \r\n"
    "\r\n"
    "[Recent File List]\r\n"
    "File1=C:\\A.TXT\r\n";

// An expected nullopt means that the key is absent, which differs from a key whose value is empty.
struct FindCase {
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

// The lookups spell names in other cases than the file does, and values come back without the
// blanks around them: "1 =  C6H6  " is found as key "1" with value "C6H6".
TEST(IniDocumentTest, ReadsAFileWrittenOnWindows) {
    const FindCase cases[] = {
        {"Options", "StayOnTop", "1"},
        {"options", "SavePosition", "0"},
        {"OPTIONS", "massorisotope", "1019"},
        {"Window Size", "Rect", "0020 0010 0400 0300"},
        {"History", "0", "H2O"},
        {"History", "1", "C6H6"},
        {"History", "2", std::nullopt},
        {"Other Program", "path", "C:\\TOOLS\\X.EXE"},
        {"Options", "Path", std::nullopt},               // a key of another section
        {"other program", "; keep this", std::nullopt},  // a comment is no key
        {"Nowhere", "StayOnTop", std::nullopt},
        {"", "StayOnTop", std::nullopt},
    };
    IniDocument document(kWindowsFile);
    for (const FindCase& c : cases) {
        EXPECT_EQ(document.Find(c.section, c.key), c.expected) << c.section << "/" << c.key;
    }
}

// All edits go to one document, so their order matters. "User-Defined" is added after the recent
// files with a blank line before it. Removing the recent files then takes that blank line along,
// and the one after the History keys is left to separate the two remaining sections.
TEST(IniDocumentTest, EditsKeepEveryOtherLineByteForByte) {
    IniDocument document(kWindowsFile);
    // The key is found as "savePOSITION" and keeps that spelling and the blanks around "="; the
    // value alone changes.
    ASSERT_TRUE(document.Set("options", "SavePosition", "1"));
    // A new key goes right after the last key of its section, ahead of the blank line that closes
    // it.
    ASSERT_TRUE(document.Set("Options", "ExactMass", "1"));
    // The two blanks before the old value stay and those after it go, giving "1 =  C6H5CH3".
    ASSERT_TRUE(document.Set("History", "1", "C6H5CH3"));
    ASSERT_TRUE(document.Set("History", "0", "H2O"));  // unchanged
    ASSERT_TRUE(document.Set("User-Defined", "0", "Benzyl"));
    ASSERT_TRUE(document.RemoveSection("recent file list"));
    EXPECT_EQ(document.Text(),
              "; VALDRON settings\r\n"
              "[Options]\r\n"
              "StayOnTop=1\r\n"
              "savePOSITION = 1\r\n"
              "MassOrIsotope=1019\r\n"
              "ExactMass=1\r\n"
              "\r\n"
              "[other program]\r\n"
              "; keep this\r\n"
              "Path=C:\\TOOLS\\X.EXE\r\n"
              "\r\n"
              "[WINDOW SIZE]\r\n"
              "Rect=0020 0010 0400 0300   \r\n"
              "\r\n"
              "[History]\r\n"
              "0=H2O\r\n"
              "1 =  C6H5CH3\r\n"
              "\r\n"
              "[User-Defined]\r\n"
              "0=Benzyl\r\n");
}

// One call of Set on a document, with the full text before and after it.
struct EditCase {
    const char* what;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

// New lines take the line end that the document already uses, and LF when it is empty. A last line
// without an end is closed first, so "[A]\nx=1" plus y=2 gives "[A]\nx=1\ny=2\n" and not one
// joined line. A new section gets one blank line before it unless one is there or the document is
// empty, and a byte-order mark stays in front of everything.
TEST(IniDocumentTest, PlacesNewKeysAndSections) {
    const EditCase cases[] = {
        {"new file gets LF", "", "Options", "Grid", "1", "[Options]\nGrid=1\n"},
        {"byte-order mark kept", "\xEF\xBB\xBF[A]\nx=1\n", "a", "y", "2",
         "\xEF\xBB\xBF[A]\nx=1\ny=2\n"},
        {"byte-order mark only", "\xEF\xBB\xBF", "A", "x", "1", "\xEF\xBB\xBF[A]\nx=1\n"},
        {"last line without line end", "[A]\nx=1", "A", "y", "2", "[A]\nx=1\ny=2\n"},
        {"section after unterminated line", "[A]\nx=1", "B", "z", "3", "[A]\nx=1\n\n[B]\nz=3\n"},
        {"empty section before another", "[A]\n[B]\nk=v\n", "A", "x", "1", "[A]\nx=1\n[B]\nk=v\n"},
        {"after the last key, not the trailing comment", "[A]\nx=1\n\n; about B\n[B]\n", "A", "y",
         "2", "[A]\nx=1\ny=2\n\n; about B\n[B]\n"},
        {"blank line already there", "[A]\nx=1\n\n", "B", "z", "3", "[A]\nx=1\n\n[B]\nz=3\n"},
        {"value trimmed of old blanks", "[A]\r\nx =  old  \r\n", "A", "X", "new",
         "[A]\r\nx =  new\r\n"},
        {"empty value is a present key", "[A]\nx=1\n", "A", "x", "", "[A]\nx=\n"},
    };
    for (const EditCase& c : cases) {
        IniDocument document(c.before);
        EXPECT_TRUE(document.Set(c.section, c.key, c.value)) << c.what;
        EXPECT_EQ(document.Text(), c.after) << c.what;
    }
}

// A caller must be able to tell "set to nothing" from "not set", because the latter is where a
// default would apply.
TEST(IniDocumentTest, AnEmptyValueIsFoundAsEmpty) {
    IniDocument document("[A]\nx=\n");
    EXPECT_EQ(document.Find("A", "x"), std::optional<std::string>(""));
}

// Lookup stops at the first section of a name, so y is missing although the second "[a]" has it.
// Removal takes out both; otherwise the second would come to light and x would suddenly read as 2.
TEST(IniDocumentTest, DuplicateSectionsReadTheFirstAndAreRemovedTogether) {
    IniDocument document("[A]\nx=1\n[B]\nk=v\n[a]\nx=2\ny=3\n");
    EXPECT_EQ(document.Find("A", "x"), "1");
    EXPECT_EQ(document.Find("A", "y"), std::nullopt);
    EXPECT_TRUE(document.RemoveSection("A"));
    EXPECT_EQ(document.Text(), "[B]\nk=v\n");
}

struct RemoveCase {
    const char* what;
    std::string before;
    std::string after;
};

// A section reaches from its header to the blank lines after its keys, but a comment standing
// before the next header belongs to that next section. With no section following, a trailing
// comment such as "; end" goes too. The blank line in front of the removed section stays.
TEST(IniDocumentTest, RemovesASectionWhole) {
    const RemoveCase cases[] = {
        {"comment of the next section stays", "[A]\nx=1\n\n; about B\n[B]\ny=2\n",
         "; about B\n[B]\ny=2\n"},
        {"blank lines go with it", "[A]\nx=1\n\n[B]\ny=2\n", "[B]\ny=2\n"},
        {"last section", "[B]\ny=2\n\n[a]\nx=1\n; end", "[B]\ny=2\n\n"},
        {"byte-order mark stays", "\xEF\xBB\xBF[A]\r\nx=1\r\n", "\xEF\xBB\xBF"},
        {"header without keys", "[B]\ny=2\n[A]\n", "[B]\ny=2\n"},
    };
    for (const RemoveCase& c : cases) {
        IniDocument document(c.before);
        EXPECT_TRUE(document.RemoveSection("A")) << c.what;
        EXPECT_EQ(document.Text(), c.after) << c.what;
    }
    // Removing a section that is absent reports false and leaves the text as it was.
    IniDocument untouched("[B]\ny=2\n");
    EXPECT_FALSE(untouched.RemoveSection("A"));
    EXPECT_EQ(untouched.Text(), "[B]\ny=2\n");
}

// Section, key and value may all come from input with line breaks. Each CR and each LF becomes one
// blank, so "\r\n" leaves two, and the text stays on the line it was written to.
TEST(IniDocumentTest, ALineBreakCannotCreateAKeyOrSection) {
    IniDocument document("[Options]\nGrid=1\n");
    // Written as it stands, this value would end its line, open a section "Evil" and add two keys
    // of its own.
    ASSERT_TRUE(document.Set("Options", "Grid", "0\r\n[Evil]\r\nStayOnTop=1\nExactMass=1"));
    ASSERT_TRUE(document.Set("Options", "Exact\nStayOnTop", "1"));
    // The stored header is "[Opt  [x]]". It reads back under its full name with the inner
    // brackets, and no section "x" arises.
    ASSERT_TRUE(document.Set("Opt\r\n[x]", "k", "v"));
    EXPECT_EQ(document.Find("Evil", "StayOnTop"), std::nullopt);
    EXPECT_EQ(document.Find("Options", "StayOnTop"), std::nullopt);
    EXPECT_EQ(document.Find("Options", "ExactMass"), std::nullopt);
    EXPECT_EQ(document.Find("x", "k"), std::nullopt);
    EXPECT_EQ(document.Find("Options", "Grid"), "0  [Evil]  StayOnTop=1 ExactMass=1");
    EXPECT_EQ(document.Find("Options", "Exact StayOnTop"), "1");
    EXPECT_EQ(document.Find("Opt  [x]", "k"), "v");
    EXPECT_EQ(document.Text(),
              "[Options]\nGrid=0  [Evil]  StayOnTop=1 ExactMass=1\nExact StayOnTop=1\n\n"
              "[Opt  [x]]\nk=v\n");
}

// Each of these would be accepted as text but read back as something else: "a=b" as key "a", ";c"
// as a comment, "[d" as the start of a header. Names that are empty or blank are refused as well,
// including one made blank by its line breaks.
TEST(IniDocumentTest, RefusesNamesThatCannotBeReadBack) {
    const std::pair<const char*, const char*> refused[] = {
        {"", "k"}, {" \r\n", "k"}, {"A", ""}, {"A", "  "}, {"A", "a=b"}, {"A", ";c"}, {"A", "[d"},
    };
    for (auto [section, key] : refused) {
        IniDocument document("[A]\nx=1\n");
        EXPECT_FALSE(document.Set(section, key, "v")) << section << "/" << key;
        EXPECT_EQ(document.Text(), "[A]\nx=1\n");
    }
    IniDocument document("[A]\nx=1\n");
    // The value alone has the greatest length a line may have, so with "x=" in front the line is
    // two bytes too long. Writing it would store a key that lookup then treats as missing.
    EXPECT_FALSE(document.Set("A", "x", std::string(kMaxLineBytes, 'v')));
    EXPECT_EQ(document.Text(), "[A]\nx=1\n");
}

TEST(IniDocumentTest, OverlongLinesReadAsMissing) {
    // This is over the limit even before a key name or brackets are added, so both lines that hold
    // it count as unreadable.
    std::string big(kMaxLineBytes + 1, 'x');
    IniDocument document("[A]\nk=1\nbig=" + big + "\nj=2\n[" + big + "]\nafter=3\n");
    EXPECT_EQ(document.Find("A", "big"), std::nullopt);
    EXPECT_EQ(document.Find("A", "j"), "2");
    // An unreadable header still ends section A.
    EXPECT_EQ(document.Find("A", "after"), std::nullopt);
    // The new key lands after j=2 and before the unreadable header, and both overlong lines come
    // through the edit unchanged.
    ASSERT_TRUE(document.Set("A", "new", "4"));
    EXPECT_EQ(document.Text(), "[A]\nk=1\nbig=" + big + "\nj=2\nnew=4\n[" + big + "]\nafter=3\n");
}

// Draws from the characters that matter to the parser, so that short strings hit its special cases
// often. The alphabet is an array and not a string literal: the zero byte is a regular member, and
// there is no terminator to leave out of the count. The length can be anything from 0 to the
// maximum, both included.
std::string RandomBytes(std::mt19937& random, std::size_t maxLength) {
    static const char kAlphabet[] = {'[', ']', '=', ';', '\r', '\n', ' ',    '\t',   'a',
                                     'A', 'b', 'k', 'K', '1',  '\0', '\xEF', '\xBB', '\xBF'};
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 1);
    std::string text(length(random), ' ');
    for (char& c : text)
        c = kAlphabet[pick(random)];
    return text;
}

// Lines of the kinds a profile file holds, well-formed or not, with mixed line ends.
std::string RandomDocument(std::mt19937& random) {
    static const char* const kLines[] = {"[a]",
                                         "[A B]",
                                         " [ k ] ",
                                         "[b",
                                         "[]",
                                         "a=1",
                                         " K = x ",
                                         "1=",
                                         "b=2=3",
                                         ";a=1",
                                         "=v",
                                         "junk",
                                         "",
                                         "  ",
                                         "[a]x",
                                         "A=\x01\xff",
                                         "\xEF\xBB\xBF[b]",
                                         "k=\t"};
    static const char* const kEnds[] = {"\r\n", "\n", "\r", "\r\r\n"};
    std::uniform_int_distribution<int> lineCount(0, 12);
    // The upper bound is one past the last line on purpose. That extra index, 1 draw in 19, stands
    // for a line of random bytes and is tested before the array is read.
    std::uniform_int_distribution<std::size_t> pickLine(0, std::size(kLines));
    std::uniform_int_distribution<std::size_t> pickEnd(0, std::size(kEnds) - 1);
    // One document in four starts with a byte-order mark.
    std::string text = pickEnd(random) == 0 ? "\xEF\xBB\xBF" : "";
    for (int n = lineCount(random); n > 0; --n) {
        std::size_t line = pickLine(random);
        text += line < std::size(kLines) ? std::string(kLines[line]) : RandomBytes(random, 8);
        // Lines before the last get a line end; the last one goes without it one time in four.
        if (n > 1 || pickEnd(random) != 0)
            text += kEnds[pickEnd(random)];
    }
    return text;
}

// Over random, often malformed documents: a write is read back as written, and changes no other
// key, and a removed section is gone without touching the others.
TEST(IniDocumentTest, RandomDocumentsKeepWritesAndOtherKeys) {
    // The spelling differs in part from the generated headers and keys, "A b" against "[A B]" for
    // example, so matching without regard to case is exercised here too.
    const char* const sections[] = {"a", "A b", "b", "k"};
    const char* const keys[] = {"a", "b", "K", "1"};
    // The fixed seed makes a failing round come up again, and the round number is printed with the
    // failure.
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> pick(0, 3);
    for (int round = 0; round < 3000; ++round) {
        IniDocument document(RandomDocument(random));
        std::string section = sections[pick(random)];
        std::string key = keys[pick(random)];
        // Sixteen answers, keys inside sections. The loops after the edit must run in the same
        // order, because a plain counter finds the old answer.
        std::vector<std::optional<std::string>> before;
        for (const char* s : sections) {
            for (const char* k : keys)
                before.push_back(document.Find(s, k));
        }
        std::string value = RandomBytes(random, 12);
        bool remove = pick(random) == 0;
        if (remove) {
            // The result is ignored, since the section may not occur in this document.
            document.RemoveSection(section);
        } else {
            ASSERT_TRUE(document.Set(section, key, value));
        }
        std::size_t i = 0;
        for (const char* s : sections) {
            for (const char* k : keys) {
                std::optional<std::string> now = document.Find(s, k);
                bool sameSection = s == section;  // the names differ in more than case
                if (remove && sameSection) {
                    EXPECT_EQ(now, std::nullopt) << round;
                } else if (!remove && sameSection && std::string(k) == key) {
                    // The model of what Set stores: line breaks become blanks, then blanks at both
                    // ends are cut. "\t1\r\na " turns into "\t1  a " and reads back as "1  a". A
                    // zero byte is not a blank and stays.
                    std::string expected = value;
                    for (char& c : expected) {
                        if (c == '\r' || c == '\n')
                            c = ' ';
                    }
                    std::size_t first = expected.find_first_not_of(" \t\r\v\f");
                    std::size_t last = expected.find_last_not_of(" \t\r\v\f");
                    // A value of nothing but blanks must be found as an empty string, not as a
                    // missing key.
                    expected = first == std::string::npos
                                   ? std::string()
                                   : expected.substr(first, last - first + 1);
                    EXPECT_EQ(now, expected) << round;
                } else {
                    EXPECT_EQ(now, before[i]) << round << " " << s << "/" << k;
                }
                // The counter moves for every pair, also where the old answer was not needed, or
                // later pairs would be compared with the wrong one.
                ++i;
            }
        }
    }
}

}  // namespace
}  // namespace ini
