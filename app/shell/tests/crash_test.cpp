// Crash safety: a child killed with SIGKILL after an automatic backup leaves
// a backup that the next open recovers; children killed at seeded random
// points during save, save-as and backup always leave a drawing that opens
// with its old or its new state.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <random>

#include "drawfiles_fixture.h"

namespace kvshell_crash_test {

using namespace kvshell_test;
namespace fs = std::filesystem;

class Crash : public DrawingFilesTest {
protected:
    // A closed drawing holding the mark "old".
    std::string drawing()
    {
        EXPECT_EQ(b1NewDrawing(), 0);
        mark("old");
        const std::string path = docs + "D.klv3";
        EXPECT_EQ(b1SaveAsCmd(path.data(), static_cast<int32_t>(path.size())), 0);
        EXPECT_EQ(b1FXCLS(2), 0);
        return path;
    }
    bool open(const std::string& path)
    {
        return b1OpenByName(path.data(), static_cast<int32_t>(path.size())) == 0;
    }
    // Runs work in a child and kills it after delay microseconds (never, when negative).
    template <class Work>
    static void inChild(Work work, long delay)
    {
        const pid_t pid = ::fork();
        if (pid == 0) {
            undo_off();
            work();
            if (delay < 0) ::raise(SIGKILL);
            ::_exit(0);
        }
        if (delay >= 0) {
            const timespec wait{0, delay * 1000};
            ::nanosleep(&wait, nullptr);
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
};

TEST_F(Crash, AKilledSessionIsRecoveredFromItsBackup)
{
    const std::string path = drawing();
    inChild(
        [&] {
            if (!open(path)) ::_exit(1);
            mark("new");
            b1BackupTick();
            if (b1AutoBackup() != 0) ::_exit(2);
        },
        -1);
    ASSERT_TRUE(fs::exists(docs + "D.klvW"));
    answers() = {1, 1};
    ASSERT_TRUE(open(path));
    EXPECT_TRUE(hasMark("new"));
    EXPECT_TRUE(hasMark("old"));
}

TEST_F(Crash, RandomKillsDuringSavesLeaveADrawingThatOpens)
{
    const std::string path = drawing();
    const std::string target = docs + "T.klv3";
    std::mt19937 random(20261217);
    std::uniform_int_distribution<long> delay(0, 12000);
    struct Kind {
        const char* name;
        std::function<void()> work;
    };
    const Kind kinds[] = {
        {"save", [&] { open(path) && (mark("new"), true) && B1FOSAV() == 0; }},
        {"save-as",
         [&] { open(path) && (mark("new"), true) && b1SaveAsCmd(target.data(), static_cast<int32_t>(target.size())) == 0; }},
        {"backup", [&] { open(path) && (mark("new"), true) && (b1BackupTick(), b1AutoBackup() == 0); }},
    };
    for (const Kind& kind : kinds) {
        for (int trial = 0; trial < 60; ++trial) {
            inChild(kind.work, delay(random));
            for (const std::string& file : {path, target}) {
                if (!fs::exists(file)) continue;
                answers() = {2};  // leave any backup alone
                ASSERT_TRUE(open(file)) << kind.name << " trial " << trial << " " << file;
                EXPECT_TRUE(hasMark("old")) << kind.name << " trial " << trial;
                ASSERT_EQ(b1FXCLS(4), 0);
            }
            // A backup left behind is whole: its recovery opens too.
            if (fs::exists(docs + "D.klvW") && fs::file_size(docs + "D.klvW") > 0) {
                answers() = {1, 1, 1};
                ASSERT_TRUE(open(path)) << kind.name << " trial " << trial << " recovery";
                EXPECT_TRUE(hasMark("old"));
                ASSERT_EQ(b1FXCLS(4), 0);
            }
        }
    }
}

}  // namespace kvshell_crash_test
