#include "settings/user_symbol_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/platform/ini/scratch_directory.h"

namespace settings {
namespace {

using testing_support::ReadBytes;
using testing_support::ScratchDirectory;
using testing_support::WriteBytes;

// The messages are compared as whole texts, so a change of wording in the store fails the name
// tests.
constexpr const char* kTooLong = "The Maximum Length Of User-Defined Symbol Name Is 14 !";
constexpr const char* kEmpty = "String Is Empty !";
constexpr const char* kInvalid = "Invalid Characters In Name (A..Z,a..z,0..9) !";
constexpr const char* kExists = "Name Already Exists! Delete Existing Definition First!";

struct NameCase {
    const char* name;
    std::vector<std::string> existing;
    const char* expected;  // nullptr: the name may be used
};

TEST(UserSymbolStoreTest, ChecksNamesInTheirOrder) {
    // Where a name breaks two rules, the row fixes which message wins: length before characters,
    // and both before the search for an existing name. So "ab-c" is reported as invalid even when
    // "ab-c" is already in the list.
    const NameCase cases[] = {
        {"Benzyl", {}, nullptr},
        {"Benzyl", {"Me2", "Benzyl"}, kExists},
        {"benzyl", {"Benzyl"}, nullptr},  // letter case counts
        {"Abcdefghijklmn", {}, nullptr},  // 14
        {"Abcdefghijklmno", {}, kTooLong},
        {"ab-c ef.gh/jk lm", {}, kTooLong},  // length is checked before the characters
        {"Abcdefghijklmno", {"Abcdefghijklmno"}, kTooLong},
        {"", {""}, kEmpty},
        {"ab-c", {}, kInvalid},
        {"Me 2", {}, kInvalid},
        {"a.b", {}, kInvalid},
        {"\xC4thyl", {}, kInvalid},  // Latin-1 letter
        {"ab-c", {"ab-c"}, kInvalid},
        {"007", {}, nullptr},
    };
    for (const NameCase& c : cases) {
        std::optional<std::string> message = UserSymbolStore::CheckSymbolName(c.name, c.existing);
        if (c.expected) {
            EXPECT_EQ(message, std::string(c.expected)) << c.name;
        } else {
            EXPECT_EQ(message, std::nullopt) << c.name;
        }
    }
    EXPECT_EQ(kMaxSymbolsMessage, "Maximum Number of User-Defined Symbols Reached (50) !");
}

// Keeps the order of ReadUserSymbols, so comparing the result checks order as well as content.
std::vector<std::string> NamesOf(const std::vector<UserSymbol>& symbols) {
    std::vector<std::string> names;
    for (const UserSymbol& symbol : symbols)
        names.push_back(symbol.name);
    return names;
}

// The members are built in the order of declaration: the profile needs the scratch path and the
// store needs the profile, so they must not be reordered. Every test gets a new set.
class StoreTest : public ::testing::Test {
  protected:
    ScratchDirectory m_scratch;
    Profile m_profile{m_scratch.File("valdron.INI")};
    UserSymbolStore m_store{m_profile};
};

TEST_F(StoreTest, NamesDifferingInCaseAreDistinct) {
    ASSERT_EQ(m_store.AddUserSymbol("Benzyl", "C6H5CH2"), 0);
    ASSERT_EQ(m_store.AddUserSymbol("benzyl", "C7H7"), 1);
    // The same name again, as from another running copy, takes no second slot.
    EXPECT_EQ(m_store.AddUserSymbol("Benzyl", "C7H7"), std::nullopt);
    EXPECT_EQ(m_store.FindUserSymbol("Benzyl"), "C6H5CH2");
    EXPECT_EQ(m_store.FindUserSymbol("benzyl"), "C7H7");
    EXPECT_EQ(m_store.FindUserSymbol("BENZYL"), "");
    m_store.DeleteUserSymbol("BENZYL");
    m_store.RenameUserSymbol("BENZYL", "X");
    EXPECT_EQ(NamesOf(m_store.ReadUserSymbols()), (std::vector<std::string>{"Benzyl", "benzyl"}));
}

TEST_F(StoreTest, AFreedSlotKeepsItsKeysAndIsReusedFirst) {
    ASSERT_EQ(m_store.AddUserSymbol("Et", "C2H5"), 0);
    ASSERT_EQ(m_store.AddUserSymbol("Benzyl", "C6H5-CH2-"), 1);
    ASSERT_EQ(m_store.AddUserSymbol("Tos", "CH3C6H4SO2"), 2);
    m_store.DeleteUserSymbol("Benzyl");
    // Deleting empties both values of slot 1 but keeps its keys, and Tos stays in slot 2 instead
    // of moving down.
    EXPECT_EQ(ReadBytes(m_profile.Path()),
              "[User-Defined]\n0=Et\n0N=C2H5\n1=\n1N=\n2=Tos\n2N=CH3C6H4SO2\n");
    EXPECT_EQ(m_store.FindUserSymbol("Benzyl"), "");
    // The lowest free slot is taken, so the result is 1 and not 3.
    ASSERT_EQ(m_store.AddUserSymbol("Ms", "CH3SO2"), 1);
    std::vector<UserSymbol> symbols = m_store.ReadUserSymbols();
    ASSERT_EQ(symbols.size(), 3u);
    EXPECT_EQ(symbols[1].slot, 1);
    EXPECT_EQ(symbols[1].name, "Ms");
    EXPECT_EQ(symbols[1].formula, "CH3SO2");
    EXPECT_EQ(symbols[2].slot, 2);
}

TEST_F(StoreTest, RenameKeepsSlotAndFormula) {
    ASSERT_EQ(m_store.AddUserSymbol("Et", "C2H5"), 0);
    ASSERT_EQ(m_store.AddUserSymbol("Bz", "C6H5CO"), 1);
    m_store.RenameUserSymbol("Bz", "Benzoyl");
    std::vector<UserSymbol> symbols = m_store.ReadUserSymbols();
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(symbols[1].slot, 1);
    EXPECT_EQ(symbols[1].name, "Benzoyl");
    EXPECT_EQ(symbols[1].formula, "C6H5CO");
    EXPECT_EQ(m_store.FindUserSymbol("Bz"), "");
}

std::string SlotName(int slot) {
    return "S" + std::to_string(slot);
}

TEST_F(StoreTest, FiftySymbolsFillTheStore) {
    for (int slot = 0; slot < kUserSymbolSlots; ++slot) {
        // Formula numbers run one ahead of the slots: slot 0 holds S0 with C1, slot 49 holds S49
        // with C50.
        ASSERT_EQ(m_store.AddUserSymbol(SlotName(slot), "C" + std::to_string(slot + 1)), slot);
    }
    const std::string full = ReadBytes(m_profile.Path());
    EXPECT_EQ(m_store.AddUserSymbol("One2Many", "H"), std::nullopt);
    // A refused symbol must not change a byte of the file.
    EXPECT_TRUE(ReadBytes(m_profile.Path()) == full);
    EXPECT_EQ(m_store.FindUserSymbol("Nope"), "");
    EXPECT_EQ(m_store.FindUserSymbol("S49"), "C50");
    EXPECT_EQ(m_store.ReadUserSymbols().size(), 50u);

    m_store.DeleteUserSymbol("S17");
    // Only slot 17 is free, so it is filled and the next symbol is refused again.
    EXPECT_EQ(m_store.AddUserSymbol("Last", "H"), 17);
    EXPECT_EQ(m_store.AddUserSymbol("More", "H"), std::nullopt);
}

TEST_F(StoreTest, AHandEditedFileIsReadAsItStands) {
    const std::string longName(300, 'n');
    const std::string longFormula(300, 'C');
    WriteBytes(m_profile.Path(),
               "[Options]\r\nGrid=1\r\n[user-defined]\r\n"
               "0=Benzyl\r\n0N=\r\n"              // an empty formula
               "1 = Me2 \r\n"                     // no formula key at all
               "3=Abcdefghijklmnopq\r\n3N=H\r\n"  // longer than a typed name may be
               "4=" +
                   longName + "\r\n4N=" + longFormula +
                   "\r\n"
                   "2N=C2H5\r\n");  // a formula without a name
    std::vector<UserSymbol> symbols = m_store.ReadUserSymbols();
    ASSERT_EQ(symbols.size(), 4u);
    EXPECT_EQ(symbols[0].name, "Benzyl");
    EXPECT_EQ(symbols[0].formula, "");
    EXPECT_EQ(symbols[1].name, "Me2");
    EXPECT_EQ(symbols[1].formula, "");
    EXPECT_EQ(symbols[2].name, "Abcdefghijklmnopq");
    EXPECT_EQ(symbols[3].name, std::string(255, 'n'));
    EXPECT_EQ(symbols[3].formula, longFormula);
    EXPECT_EQ(m_store.FindUserSymbol("Benzyl"), "");
    EXPECT_EQ(m_store.FindUserSymbol("Abcdefghijklmnopq"), "H");
    EXPECT_EQ(m_store.FindUserSymbol(std::string(255, 'n')), longFormula);
    // Slot 2 has no name, so it is the free one.
    EXPECT_EQ(m_store.AddUserSymbol("Et", "C2H5"), 2);
    EXPECT_EQ(m_profile.GetProfileInt("Options", "Grid", 0), 1);
}

TEST_F(StoreTest, AFormulaWithALineBreakCannotFillAnotherSlot) {
    // Written raw, the breaks would start new lines that define slot 1. Each is expected to come
    // back as one space, leaving a single symbol.
    ASSERT_EQ(m_store.AddUserSymbol("Ph", "C6H5\n1=Evil\n1N=H"), 0);
    std::vector<UserSymbol> symbols = m_store.ReadUserSymbols();
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].formula, "C6H5 1=Evil 1N=H");
}

// Two running copies of the program, each adding 25 symbols to one profile at the same time.
TEST_F(StoreTest, TwoProcessesAddingAtOnceLoseNothing) {
    // The pipe is a starting gate: nothing is ever written to it, and both children block in read
    // until the last write end is closed. Each child therefore closes its own copy first, and the
    // parent closes its copy only after both forks.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    pid_t children[2];
    for (int copy = 0; copy < 2; ++copy) {
        children[copy] = ::fork();
        ASSERT_GE(children[copy], 0);
        // The child leaves through _exit on every path, so it neither returns into the test runner
        // nor runs the fixture's destructors.
        if (children[copy] == 0) {
            ::close(start[1]);
            char go;
            if (::read(start[0], &go, 1) != 0)
                ::_exit(3);  // returns 0 once the parent closes
            // Each child opens the profile anew, as a separate copy of the program would, instead
            // of using the fixture's objects.
            Profile profile(m_profile.Path());
            UserSymbolStore store(profile);
            for (int i = 0; i < 25; ++i) {
                std::string name = std::string(copy == 0 ? "A" : "B") + std::to_string(i);
                // This tests whether a slot was returned at all, so slot 0 counts as success.
                if (!store.AddUserSymbol(name, "C" + std::to_string(i + 1)))
                    ::_exit(1);
            }
            ::_exit(0);
        }
    }
    ::close(start[0]);
    ::close(start[1]);
    // Both children must have ended before the file is read.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<UserSymbol> symbols = m_store.ReadUserSymbols();
    std::set<std::string> names;
    for (const UserSymbol& symbol : symbols) {
        names.insert(symbol.name);
        // Checks that name and formula stayed paired: A7 and B7 must both carry C8.
        EXPECT_EQ(symbol.formula, "C" + std::to_string(std::stoi(symbol.name.substr(1)) + 1));
    }
    // Two times 25 symbols fill the 50 slots exactly, so one overwritten entry shows up as a
    // smaller count.
    EXPECT_EQ(symbols.size(), 50u);
    EXPECT_EQ(names.size(), 50u);
}

}  // namespace
}  // namespace settings
