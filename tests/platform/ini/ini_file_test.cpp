#include "platform/ini/ini_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "tests/platform/ini/scratch_directory.h"

namespace ini {
namespace {

using testing_support::ReadBytes;
using testing_support::ScratchDirectory;
using testing_support::WriteBytes;

// The lines carry no line ends, so the same list serves to build the file and, after the kills, to
// search for its lines one by one.
const std::vector<std::string> kWindowsLines = {
    "; VALDRON settings",       "[Options]", "StayOnTop=1", "[other program]", "; keep this",
    "Path = C:\\TOOLS\\X.EXE ", "",          "[History]",   "0=H2O",           "1=C6H6",
};

std::string CrlfText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Takes all 256 byte values, unlike the generator for parser tests. The same seed gives the same
// bytes, so a failure can be repeated.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(byte(random));
    return bytes;
}

TEST(IniFileTest, AMissingFileReadsEmptyAndTheFirstWriteCreatesIt) {
    ScratchDirectory scratch;
    IniFile file(scratch.File("config/valdron.INI"));
    EXPECT_EQ(file.Find("Options", "Grid"), std::nullopt);
    EXPECT_TRUE(file.RemoveSection("Options"));
    EXPECT_FALSE(std::filesystem::exists(file.Path()));
    ASSERT_TRUE(file.Write("Options", "Grid", "0"));
    ASSERT_TRUE(file.Write("History", "0", "H2O"));
    EXPECT_EQ(ReadBytes(file.Path()), "[Options]\nGrid=0\n\n[History]\n0=H2O\n");
    for (const auto& entry : std::filesystem::directory_iterator(scratch.File("config"))) {
        EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
    }
}

TEST(IniFileTest, WritesKeepAWindowsFileByteForByte) {
    ScratchDirectory scratch;
    IniFile file(scratch.File("valdron.INI"));
    WriteBytes(file.Path(), "\xEF\xBB\xBF" + CrlfText(kWindowsLines));
    // The blank at the end of this line is left out of the value, yet it must still be in the file
    // after the writes.
    EXPECT_EQ(file.Find("OTHER PROGRAM", "path"), "C:\\TOOLS\\X.EXE");
    ASSERT_TRUE(file.Write("options", "stayontop", "0"));
    ASSERT_TRUE(file.Write("History", "1", "NaCl"));
    // Key 2 is new and goes after key 1, with CRLF like the rest of the file.
    ASSERT_TRUE(file.Write("History", "2", "C6H6"));
    EXPECT_EQ(ReadBytes(file.Path()),
              "\xEF\xBB\xBF"
              "; VALDRON settings\r\n"
              "[Options]\r\n"
              "StayOnTop=0\r\n"
              "[other program]\r\n"
              "; keep this\r\n"
              "Path = C:\\TOOLS\\X.EXE \r\n"
              "\r\n"
              "[History]\r\n"
              "0=H2O\r\n"
              "1=NaCl\r\n"
              "2=C6H6\r\n");
}

TEST(IniFileTest, AHugeRandomFileReadsAsDefaultsAndIsNotOverwritten) {
    ScratchDirectory scratch;
    IniFile file(scratch.File("valdron.INI"));
    // 10 MiB is above the size the reader accepts. Lookup then behaves as if no key were set, but
    // a write must not treat the file as empty, or it would wipe out what is there.
    const std::string noise = RandomBytes(10 * 1024 * 1024, 1);
    WriteBytes(file.Path(), noise);
    // The limit covers the lookup and the refused write together, so neither may work its way
    // through the noise at length.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(file.Find("Options", "Grid"), std::nullopt);
    EXPECT_FALSE(file.Write("Options", "Grid", "1"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Comparing inside EXPECT_TRUE keeps megabytes of noise out of the output on failure.
    EXPECT_TRUE(ReadBytes(file.Path()) == noise);
}

TEST(IniFileTest, RandomBytesWithinTheCapAreKeptAndDoNotHideANewSection) {
    ScratchDirectory scratch;
    IniFile file(scratch.File("valdron.INI"));
    const std::string noise = RandomBytes(1024 * 1024, 2);
    WriteBytes(file.Path(), noise);
    EXPECT_EQ(file.Find("Options", "Grid"), std::nullopt);
    // This time the noise is within the limit, so the write goes ahead and adds its section at the
    // end.
    ASSERT_TRUE(file.Write("Valdron Test", "Grid", "1"));
    EXPECT_EQ(file.Find("Valdron Test", "Grid"), "1");
    // A prefix is compared and not the whole text, because the new section follows the noise.
    EXPECT_TRUE(ReadBytes(file.Path()).starts_with(noise));
}

TEST(IniFileTest, AOneMegabyteLineReadsAsTheDefaultAndSurvivesWrites) {
    ScratchDirectory scratch;
    IniFile file(scratch.File("valdron.INI"));
    // One line that is too long to be read, between two good ones. It must hide its own key alone:
    // Grid after it still reads, and changing Grid leaves the long line as it was.
    const std::string longLine = "Junk=" + std::string(1024 * 1024, 'x');
    WriteBytes(file.Path(), "[Options]\r\n" + longLine + "\r\nGrid=0\r\n[History]\r\n0=H2O\r\n");
    EXPECT_EQ(file.Find("Options", "Junk"), std::nullopt);
    EXPECT_EQ(file.Find("Options", "Grid"), "0");
    EXPECT_EQ(file.Find("History", "0"), "H2O");
    ASSERT_TRUE(file.Write("Options", "Grid", "1"));
    EXPECT_TRUE(ReadBytes(file.Path()) ==
                "[Options]\r\n" + longLine + "\r\nGrid=1\r\n[History]\r\n0=H2O\r\n");
}

TEST(IniFileTest, AFileInUtf16IsNotWrittenInto) {
    ScratchDirectory scratch;
    IniFile file(scratch.File("valdron.INI"));
    // "[Options]\r\nGrid=0\r\n" as a Windows editor saves it in UTF-16, either byte order.
    for (const bool littleEndian : {true, false}) {
        std::string text = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
        for (const char c : std::string("[Options]\r\nGrid=0\r\n")) {
            text += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
        }
        WriteBytes(file.Path(), text);
        EXPECT_FALSE(file.Write("Options", "Grid", "1"));
        ASSERT_TRUE(file.LastFailure().has_value());
        EXPECT_EQ(file.LastFailure()->reason, "it is in UTF-16, which this program does not write");
        EXPECT_TRUE(ReadBytes(file.Path()) == text);
    }
}

TEST(IniFileTest, SomethingOtherThanAFileReadsEmptyAndIsNotReplaced) {
    ScratchDirectory scratch;
    IniFile file(scratch.File("valdron.INI"));
    // A folder stands where the file should be. Lookup finds nothing and the write fails, with the
    // folder still in place.
    std::filesystem::create_directory(file.Path());
    EXPECT_EQ(file.Find("Options", "Grid"), std::nullopt);
    EXPECT_FALSE(file.Write("Options", "Grid", "1"));
    EXPECT_TRUE(std::filesystem::is_directory(file.Path()));
}

TEST(IniFileTest, ASymbolicLinkAndThePermissionsStay) {
    ScratchDirectory scratch;
    const std::string real = scratch.File("real.INI");
    WriteBytes(real, "[Options]\nGrid=0\n");
    ::chmod(real.c_str(), 0600);
    std::filesystem::create_symlink(real, scratch.File("valdron.INI"));
    IniFile file(scratch.File("valdron.INI"));
    ASSERT_TRUE(file.Write("Options", "Grid", "1"));
    // Renaming a new file onto the link's own path would have replaced the link and left the real
    // file with its old text. The write has to go to the file behind it.
    EXPECT_TRUE(std::filesystem::is_symlink(file.Path()));
    EXPECT_EQ(ReadBytes(real), "[Options]\nGrid=1\n");
    // A newly made file would not have mode 0600 by itself, so the old permissions must have been
    // carried over. The mask limits the comparison to the bits for owner, group and others.
    EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A write that would make the file too large to be read back is refused, and the file keeps
// reading as it did.
TEST(IniFileTest, AWriteBeyondTheReadLimitIsRefusedAndTheFileStillReads) {
    ScratchDirectory scratch;
    IniFile file(scratch.File("valdron.INI"));
    const std::string filler = "Filler=" + std::string(60000, 'x') + "\n";
    std::string text = "[Options]\nGrid=0\n[Filler]\n";
    // Each filler line is 60008 bytes. The loop stops while at least 100 bytes are free, so small
    // edits such as Grid=0 to Grid=1 still fit.
    while (text.size() + filler.size() <= kMaxFileBytes - 100)
        text += filler;
    WriteBytes(file.Path(), text);
    ASSERT_TRUE(file.Write("Options", "Grid", "1"));
    EXPECT_FALSE(file.Write("Options", "Long", std::string(60000, 'y')));
    ASSERT_TRUE(file.LastFailure().has_value());
    // The message names the limit for the file, which shows that the value was not turned down for
    // the length of its line.
    EXPECT_EQ(file.LastFailure()->Message(), "The file could not be written: " + file.Path() +
                                                 " (it would be larger than " +
                                                 std::to_string(kMaxFileBytes) + " bytes)");
    EXPECT_EQ(file.Find("Options", "Grid"), "1");
    EXPECT_TRUE(file.Write("Options", "Grid", "0"));
    // A write that succeeds clears the failure of the one before it.
    EXPECT_FALSE(file.LastFailure().has_value());
}

// The text is read once and again only after the file changed, whoever changed it and however.
TEST(IniFileTest, TheFileIsReadAgainOnlyWhenItChanged) {
    ScratchDirectory scratch;
    IniFile file(scratch.File("valdron.INI"));
    WriteBytes(file.Path(), "[Options]\nGrid=0\n");
    const auto first = file.Current();
    // With no change to the file in between, asking again gives the same text object and not a
    // second reading.
    EXPECT_EQ(file.Current(), first);
    EXPECT_EQ(file.Find("Options", "Grid"), "0");
    // Another program rewrites it in place. (A rewrite of the same size within one tick of
    // the file system's clock would look unchanged; editors and this program make new files.)
    WriteBytes(file.Path(), "[Options]\nGrid=10\n");
    // The new value is one character longer, so the file's size differs and the change is noticed
    // even if its time stamp does not move.
    EXPECT_EQ(file.Find("Options", "Grid"), "10");
    const auto second = file.Current();
    EXPECT_NE(second, first);
    ASSERT_TRUE(file.Write("Options", "Grid", "2"));
    // The object's own write changes the file too, and must not leave the earlier text in use.
    EXPECT_EQ(file.Find("Options", "Grid"), "2");
    std::filesystem::remove(file.Path());
    // A file that has disappeared reads as empty; the text held in memory no longer counts.
    EXPECT_EQ(file.Find("Options", "Grid"), std::nullopt);
}

// The killed writer's operations, in order: op 3i adds key Key<i> at the end of "Run", op 3i+1
// rewrites Options/Counter in place, op 3i+2 rewrites History/0 in place.
bool WriteOperation(IniFile& file, int op) {
    // Operation 4 sets Counter to "4", operation 5 sets History/0 to "H5", and operation 6 adds
    // Key2 with "v2". The content after any number of operations thus follows from that number
    // alone.
    switch (op % 3) {
        case 0:
            return file.Write("Run", "Key" + std::to_string(op / 3), "v" + std::to_string(op / 3));
        case 1:
            return file.Write("Options", "Counter", std::to_string(op));
        default:
            return file.Write("History", "0", "H" + std::to_string(op));
    }
}

// Runs in the forked child and does not return, so the child cannot go on into the parent's test
// code. _exit skips the exit handlers inherited from the parent. A normal exit also lets the
// parent see that the writer failed and was not killed.
[[noreturn]] void WriteUntilKilled(const std::string& path, int reportFd) {
    IniFile file(path);
    for (int op = 0;; ++op) {
        if (!WriteOperation(file, op))
            ::_exit(1);
        // The report goes out after the write has returned, so a number in the pipe stands for a
        // finished write. A kill between the two leaves one write more in the file than was
        // reported.
        if (::write(reportFd, &op, sizeof op) != sizeof op)
            ::_exit(2);
    }
}

// What the file holds after the first `done` operations, worked out from their definition.
::testing::AssertionResult HoldsFirstOperations(const IniDocument& document, int done) {
    // The loop runs past the finished operations to catch keys that should not exist yet. With 4
    // done, Key0 and Key1 must be there and Key2 and Key3 must not.
    for (int i = 0; 3 * i < done + 6; ++i) {
        std::optional<std::string> expected;
        if (3 * i < done)
            expected = "v" + std::to_string(i);
        if (document.Find("Run", "Key" + std::to_string(i)) != expected) {
            return ::testing::AssertionFailure() << "Key" << i << " after " << done;
        }
    }
    // Counter is missing from the original file, so it stays absent until operation 1 is done,
    // while History/0 starts as "H2O". After 4 operations they are "1" and "H2".
    std::optional<std::string> counter;
    std::string history = "H2O";
    for (int op = 0; op < done; ++op) {
        if (op % 3 == 1)
            counter = std::to_string(op);
        if (op % 3 == 2)
            history = "H" + std::to_string(op);
    }
    if (document.Find("Options", "Counter") != counter) {
        return ::testing::AssertionFailure() << "Counter after " << done;
    }
    if (document.Find("History", "0") != history) {
        return ::testing::AssertionFailure() << "History after " << done;
    }
    return ::testing::AssertionSuccess();
}

// Every line of the original except the rewritten History/0 is still there, in order, with
// its CRLF; and no line end of another kind crept in.
bool KeepsOtherLines(const std::string& text) {
    std::size_t pos = 0;
    for (const std::string& line : kWindowsLines) {
        if (line == "0=H2O")
            continue;
        // The search continues from the previous match, so a line that has moved ahead of its
        // predecessor is not found.
        pos = text.find(line + "\r\n", pos);
        if (pos == std::string::npos)
            return false;
    }
    std::size_t lf = 0;
    std::size_t crlf = 0;
    // Counts all LF bytes and those that follow a CR. A single bare LF makes the two numbers
    // differ.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            ++lf;
        if (text[i] == '\n' && i > 0 && text[i - 1] == '\r')
            ++crlf;
    }
    return lf == crlf;
}

// Reads until the pipe reports its end. That happens when no process holds the writing side any
// more, so the parent must have closed its own copy and the child must be dead; otherwise this
// would block.
std::vector<int> ReadReports(int fd) {
    std::vector<int> reports;
    int op = 0;
    while (::read(fd, &op, sizeof op) == sizeof op)
        reports.push_back(op);
    return reports;
}

TEST(IniFileTest, AWriterKilledAtRandomMomentsLosesNoCompletedWrite) {
    ScratchDirectory scratch;
    const std::string path = scratch.File("valdron.INI");
    std::mt19937 random(20261218);
    // The kill comes a random moment after a chosen number of completed writes, so that it
    // lands before the first write, between writes and inside one, however slow the machine.
    std::uniform_int_distribution<int> writesBeforeKill(0, 5);
    std::uniform_int_distribution<int> delay(0, 3000);
    for (int run = 0; run < 200; ++run) {
        // The file starts afresh in each run, but the folder does not: whatever a killed writer
        // left beside the file is still there for the next one.
        WriteBytes(path, CrlfText(kWindowsLines));
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            WriteUntilKilled(path, report[1]);
        }
        ::close(report[1]);
        // Waiting for this many reports ties the kill to the writer's progress. With 0 the random
        // delay alone decides, and the child may not have written anything.
        const int waited = writesBeforeKill(random);
        int op = 0;
        for (int i = 0; i < waited; ++i)
            ASSERT_EQ(::read(report[0], &op, sizeof op), static_cast<ssize_t>(sizeof op))
                << "the writer stopped by itself in run " << run;
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Reports sent before the kill are still in the pipe after the child's death. With 2
        // waited for and 2 more found, 4 writes are certain, and the file must match 4 or 5
        // operations.
        const int done = waited + static_cast<int>(ReadReports(report[0]).size());
        ::close(report[0]);
        // A child that ended through _exit was not stopped by the signal, so its file would prove
        // nothing about a kill.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in run " << run;

        const std::string text = ReadBytes(path);
        IniDocument document(text);
        // The write under way may have reached its rename before the kill.
        EXPECT_TRUE(HoldsFirstOperations(document, done) ||
                    HoldsFirstOperations(document, done + 1))
            << "run " << run << ": " << done << " writes reported\n"
            << text;
        EXPECT_TRUE(KeepsOtherLines(text)) << "run " << run << "\n" << text;
    }
    IniFile file(path);
    // After 200 killed writers, nothing that they left behind may stop an ordinary write.
    EXPECT_TRUE(file.Write("Options", "Grid", "1"));
}

}  // namespace
}  // namespace ini
