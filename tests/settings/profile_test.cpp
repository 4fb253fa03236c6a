#include "settings/profile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/platform/ini/scratch_directory.h"

namespace settings {
namespace {

using testing_support::ReadBytes;
using testing_support::ScratchDirectory;
using testing_support::WriteBytes;

struct IntCase {
    // An empty string differs from nullptr: the key is then present with nothing after the equals
    // sign.
    const char* stored;  // nullptr: no such key
    int expected;
};

TEST(ProfileTest, ReadsIntegersAsWindowsDoes) {
    // Parsing takes an optional sign and then digits up to the first other character, so "0x10"
    // stops at the x and gives 0, and "- 5" has no digit after its sign. Text without a number
    // gives 0, not the default; the default is for a missing or empty value. 4294967295 is 2^32 -
    // 1, which wraps to -1.
    const IntCase cases[] = {
        {"1019", 1019},
        {"   42", 42},  // blanks after '=' are not part of the value anyway
        {"-7", -7},
        {"+5", 5},
        {"12abc", 12},
        {"3 4", 3},
        {"abc", 0},
        {"-", 0},
        {"- 5", 0},
        {"0x10", 0},
        {"", 99},  // an empty value reads as the default, as on Windows
        {nullptr, 99},
        {"2147483647", INT_MAX},
        {"4294967295", -1},  // 32 bits wrap around
        {"-2147483648", INT_MIN},
    };
    ScratchDirectory scratch;
    for (const IntCase& c : cases) {
        std::string path = scratch.File("int.INI");
        WriteBytes(path, c.stored ? std::string("[Options]\r\nGrid=") + c.stored + "\r\n"
                                  : std::string("[Options]\r\nOther=1\r\n"));
        // Section and key are spelled in another case than in the file, so every row also checks
        // that lookup ignores case.
        EXPECT_EQ(Profile(path).GetProfileInt("options", "GRID", 99), c.expected)
            << (c.stored ? c.stored : "(missing)");
    }
}

TEST(ProfileTest, StringsAndIntegersRoundTrip) {
    ScratchDirectory scratch;
    Profile profile(scratch.File("valdron.INI"));
    // No file exists yet, so reading has to fall back to the default, which is the empty string
    // when none is given.
    EXPECT_EQ(profile.GetProfileString("Window Size", "Rect"), "");
    EXPECT_EQ(profile.GetProfileString("Window Size", "Rect", "none"), "none");
    EXPECT_TRUE(profile.WriteProfileInt("Options", "MassOrIsotope", 1018));
    EXPECT_TRUE(profile.WriteProfileInt("Options", "Offset", -5));
    EXPECT_TRUE(profile.WriteProfileString("History", "0", ""));
    EXPECT_TRUE(profile.WriteProfileString("Window Size", "Rect", "0020 0010 0400 0300"));
    EXPECT_EQ(profile.GetProfileInt("Options", "MassOrIsotope", 0), 1018);
    // An empty value is a present key: the default does not apply.
    EXPECT_EQ(profile.GetProfileString("History", "0", "default"), "");
    // A new file gets bare line feeds, a blank line between sections, and sections and keys in the
    // order they were first written.
    EXPECT_EQ(ReadBytes(profile.Path()),
              "[Options]\nMassOrIsotope=1018\nOffset=-5\n\n[History]\n0=\n\n"
              "[Window Size]\nRect=0020 0010 0400 0300\n");
}

TEST(ProfileTest, LongStringsAreCutAt4095Characters) {
    ScratchDirectory scratch;
    Profile profile(scratch.File("valdron.INI"));
    ASSERT_TRUE(profile.WriteProfileString("History", "0", std::string(5000, 'C')));
    EXPECT_EQ(profile.GetProfileString("History", "0"), std::string(4095, 'C'));
    // Key 1 was never written, so this shows that the limit applies to a default handed back as
    // well as to a stored value.
    EXPECT_EQ(profile.GetProfileString("History", "1", std::string(5000, 'H')),
              std::string(4095, 'H'));
}

TEST(ProfileTest, AValueWithALineBreakCannotCreateAKey) {
    ScratchDirectory scratch;
    Profile profile(scratch.File("valdron.INI"));
    // Stored as it stands, this value would open an [Options] section on its second line and set
    // StayOnTop there.
    ASSERT_TRUE(profile.WriteProfileString("History", "0", "H2O\r\n[Options]\r\nStayOnTop=1"));
    ASSERT_TRUE(profile.WriteProfileString("History", "1", "NaCl\n1N=C6H6"));
    EXPECT_EQ(profile.GetProfileInt("Options", "StayOnTop", 0), 0);
    EXPECT_EQ(profile.GetProfileString("History", "1N", "none"), "none");
    // Each break character becomes one space, so a carriage return and line feed pair leaves two.
    EXPECT_EQ(profile.GetProfileString("History", "0"), "H2O  [Options]  StayOnTop=1");
}

TEST(ProfileTest, RemovesASectionWhole) {
    ScratchDirectory scratch;
    Profile profile(scratch.File("valdron.INI"));
    WriteBytes(profile.Path(),
               "[Recent File List]\r\nFile1=C:\\A.TXT\r\nOther=1\r\n\r\n[Options]\r\nGrid=0\r\n");
    EXPECT_TRUE(profile.RemoveProfileSection("Recent File List"));
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File1"), "");
    EXPECT_TRUE(profile.WriteProfileString("Recent File List", "File1", "C:\\A.TXT"));
    // Other=1 must be gone too, which shows that the whole section was removed and not just File1.
    // The section written again goes to the end, and the new lines follow the carriage return and
    // line feed endings already in the file.
    EXPECT_EQ(ReadBytes(profile.Path()),
              "[Options]\r\nGrid=0\r\n\r\n[Recent File List]\r\nFile1=C:\\A.TXT\r\n");
}

// Sets or clears environment variables for one test and puts them back afterwards.
class ScopedEnvironment {
  public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied before the change, since the pointer from getenv may not survive
        // setenv. nullopt records that the variable was not set, which is not the same as being
        // empty.
        m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        // Undone in reverse, so that a name set twice ends with its first value: going from A to B
        // to C saves A and then B, and restoring B and then A leaves A.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

struct PathCase {
    // In the first three fields nullptr means the variable is unset.
    const char* profile;
    const char* configHome;
    const char* home;
    const char* expected;
};

// The exit's burst: the frame's, the view's and the framework's writes, held and stored in one
// replacement, give the same bytes as each write made on its own.
TEST(ProfileTest, HeldWritesGiveTheFileThatEachWriteGives) {
    const std::string windowsFile =
        "; written on Windows\r\n[Options]\r\nStayOnTop=1\r\nGrid=0\r\n"
        "[Recent File List]\r\nFile1=A.VD\r\nOther=x\r\n[History]\r\n0=H2O\r\n1=\r\n";
    const auto exitWrites = [](Profile& profile) {
        profile.WriteProfileString("Window Size", "Rect", "0020 0010 0400 0300");
        profile.WriteProfileInt("Options", "SavePosition", 1);
        profile.WriteProfileInt("Options", "StayOnTop", 0);
        profile.WriteProfileInt("Options", "MassOrIsotope", 1019);
        for (int i = 0; i < 50; ++i)
            profile.WriteProfileString("History", std::to_string(i), i < 2 ? "C6H6" : "");
        profile.RemoveProfileSection("Recent File List");
        profile.WriteProfileString("Recent File List", "File1", "A.VD");
        profile.WriteProfileString("History", "bad\nkey", "refused alike");
    };
    ScratchDirectory scratch;
    for (const std::string& start : {std::string(), windowsFile}) {
        const std::string eachPath = scratch.File("each.INI");
        const std::string heldPath = scratch.File("held.INI");
        if (!start.empty()) {
            WriteBytes(eachPath, start);
            WriteBytes(heldPath, start);
        }
        Profile each(eachPath);
        exitWrites(each);

        Profile held(heldPath);
        held.BeginBatch();
        exitWrites(held);
        // Nothing reaches the file before the batch ends, but reads see the held writes.
        EXPECT_EQ(ReadBytes(heldPath), start);
        EXPECT_EQ(held.GetProfileInt("Options", "MassOrIsotope", 0), 1019);
        EXPECT_TRUE(held.EndBatch());
        EXPECT_EQ(ReadBytes(heldPath), ReadBytes(eachPath));
        // The batch is over: the next write goes straight to the file.
        EXPECT_TRUE(held.WriteProfileInt("Options", "Later", 1));
        EXPECT_NE(ReadBytes(heldPath).find("Later=1"), std::string::npos);
    }
}

TEST(ProfileTest, FindsTheDefaultProfilePath) {
    // The order is VALDRON_PROFILE, then XDG_CONFIG_HOME, then .config under HOME. An empty
    // variable counts as unset, and a relative XDG_CONFIG_HOME is passed over.
    const PathCase cases[] = {
        {"/data/mine.ini", "/cfg", "/home/a", "/data/mine.ini"},
        {nullptr, "/cfg", "/home/a", "/cfg/valdron.INI"},
        {"", "/cfg", "/home/a", "/cfg/valdron.INI"},
        {nullptr, nullptr, "/home/a", "/home/a/.config/valdron.INI"},
        {nullptr, "", "/home/a", "/home/a/.config/valdron.INI"},
        {nullptr, "relative", "/home/a", "/home/a/.config/valdron.INI"},
    };
    for (const PathCase& c : cases) {
        // Made inside the loop, so each case's changes are undone before the next begins. All
        // three variables are set or cleared every time, which keeps the machine's own settings
        // out of the result.
        ScopedEnvironment environment;
        environment.Set("VALDRON_PROFILE", c.profile);
        environment.Set("XDG_CONFIG_HOME", c.configHome);
        environment.Set("HOME", c.home);
        EXPECT_EQ(DefaultProfilePath("valdron"), c.expected);
    }
}

}  // namespace
}  // namespace settings
