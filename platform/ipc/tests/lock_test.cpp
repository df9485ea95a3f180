/*
 * Checks that a named lock shuts out other processes and comes free by release or by its holder's
 * death. Forked children try the lock and report 1 or 0 over a pipe or as their exit code, and the
 * parent must read their words in the order they were written.
 */
#include "ipc_fixture.h"
#include "kvipc/lock.h"

namespace {

using ipctest::Child;
using kvipc::NamedLock;
using LockTest = ipctest::Scoped;

TEST_F(LockTest, HeldAcrossProcessesAndFreedWithItsHolder)
{
    NamedLock held = NamedLock::acquire("Writer", 0);
    ASSERT_TRUE(held);
    {
        Child other([](int in, int out) {
            Child::writeWord(out, NamedLock::acquire("Writer", 0) ? 1 : 0);
            Child::writeWord(out, NamedLock::acquire("Writer", 100) ? 1 : 0);
            Child::writeWord(out, NamedLock::acquire("Reader", 0) ? 1 : 0);   // another name
            int64_t go = 0;
            // The first three answers are all taken before this read returns, while the parent
            // still holds Writer.
            Child::readWord(in, &go, 10000);
            Child::writeWord(out, NamedLock::acquire("Writer", 5000) ? 1 : 0);   // waits for the release
            return 0;
        });
        int64_t first = -1, waited = -1, otherName = -1, after = -1;
        ASSERT_TRUE(other.receive(&first));
        ASSERT_TRUE(other.receive(&waited));
        ASSERT_TRUE(other.receive(&otherName));
        EXPECT_EQ(first, 0);
        EXPECT_EQ(waited, 0);
        EXPECT_EQ(otherName, 1);
        ASSERT_TRUE(other.send(1));
        // The go word leaves before the release, so the child's 5000 ms attempt may begin on a
        // lock that is still held.
        held.release();
        ASSERT_TRUE(other.receive(&after));
        EXPECT_EQ(after, 1);
        EXPECT_EQ(other.wait(), 0);
    }

    // A holder that dies frees the lock; a forked child's copy does not release the parent's.
    Child dies([](int, int out) {
        NamedLock mine = NamedLock::acquire("Writer", 0);
        Child::writeWord(out, mine ? 1 : 0);
        pause();
        return 0;
    });
    int64_t got = 0;
    ASSERT_TRUE(dies.receive(&got));
    ASSERT_EQ(got, 1);
    EXPECT_FALSE(NamedLock::acquire("Writer", 0));
    dies.killNow();
    NamedLock again = NamedLock::acquire("Writer", 0);
    ASSERT_TRUE(again);
    Child copy([&](int, int) {
        again.release();   // the child's copy only
        return 0;
    });
    EXPECT_EQ(copy.wait(), 0);
    // Exit code 0 means the lock was refused. The copy has ended by now, so its release has
    // already run.
    Child probe([](int, int) { return NamedLock::acquire("Writer", 0) ? 1 : 0; });
    EXPECT_EQ(probe.wait(), 0);
}

}  // namespace
