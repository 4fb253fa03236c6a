// A writer interrupted by a signal leaves no temporary file, and a program's own way with a
// signal stays its own. Each case runs in a child process, which the signal ends.
#include "files/removed_on_signal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/platform/ini/scratch_directory.h"

namespace {

enum class Before { Default, Ignored, Handled };
enum class When { WhileWatched, AfterTheWatch };

extern "C" void Handled(int) {}

TEST(RemovedOnSignal, ASignalThatWouldEndTheProgramRemovesTheFileFirst) {
    struct Case {
        int signal;
        Before before;
        When when;
        bool ended;    // by the signal, as without the watch
        bool removed;  // the file
    };
    const Case cases[] = {
        {SIGTERM, Before::Default, When::WhileWatched, true, true},
        {SIGINT, Before::Default, When::WhileWatched, true, true},
        {SIGHUP, Before::Default, When::WhileWatched, true, true},
        // nohup, or a program that handles the signal itself: left as it was.
        {SIGHUP, Before::Ignored, When::WhileWatched, false, false},
        {SIGTERM, Before::Handled, When::WhileWatched, false, false},
        // Once the watch is over, the signal does what it did before.
        {SIGTERM, Before::Default, When::AfterTheWatch, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "signal " << c.signal << ", case " << static_cast<int>(c.before) << "/"
                     << static_cast<int>(c.when));
        testing_support::ScratchDirectory folder;
        const std::string path = folder.File(".target.123.tmp");
        testing_support::WriteBytes(path, "half written");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (c.before == Before::Ignored)
                ::signal(c.signal, SIG_IGN);
            if (c.before == Before::Handled)
                ::signal(c.signal, Handled);
            {
                const files::RemovedOnSignal watch(path);
                if (c.when == When::WhileWatched)
                    ::raise(c.signal);
            }
            if (c.when == When::AfterTheWatch)
                ::raise(c.signal);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_EQ(WIFSIGNALED(status), c.ended);
        if (c.ended)
            EXPECT_EQ(WTERMSIG(status), c.signal);
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(!std::filesystem::exists(path), c.removed);
    }
}

}  // namespace
