// Crash safety of compaction onto the drawing's own file: children killed at
// seeded random points always leave a drawing that opens, with the old
// content or the compacted one, and an intact backup is never needed.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <random>

#include "compact_fixture.h"

namespace kvshell_compact_crash_test {

using namespace kvshell_test;
namespace fs = std::filesystem;

class CompactCrash : public CompactTest {};

TEST_F(CompactCrash, RandomKillsLeaveADrawingThatOpens)
{
    const std::string path = docs + "D.klv3";
    buildDrawing(path);
    mark("old");
    ASSERT_EQ(b1dbsv(1, 1), 0);
    ASSERT_EQ(b1FXCLS(2), 0);
    std::mt19937 random(20261217);
    std::uniform_int_distribution<long> delay(0, 150000);
    int finished = 0;
    for (int trial = 0; trial < 30; ++trial) {
        const long wait = delay(random);
        const pid_t pid = ::fork();
        if (pid == 0) {
            undo_off();
            if (b1OpenByName(path.data(), static_cast<int32_t>(path.size())) != 0) ::_exit(1);
            ::_exit(b1CompactReopen(0, path.c_str()) == 0 ? 0 : 2);
        }
        const timespec pause{0, wait * 1000};
        ::nanosleep(&pause, nullptr);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ++finished;
        ASSERT_TRUE(fs::exists(path)) << "trial " << trial;
        answers() = {2};  // leave any backup alone
        ASSERT_EQ(b1OpenByName(path.data(), static_cast<int32_t>(path.size())), 0) << "trial " << trial;
        EXPECT_TRUE(hasMark("old")) << "trial " << trial;
        EXPECT_NE(kvroots::readVar1(kvroots::Key("MODEL   ")), 0) << "trial " << trial;
        ASSERT_EQ(b1FXCLS(4), 0);
    }
    RecordProperty("finished", finished);
}

}  // namespace kvshell_compact_crash_test
