/*
 * Checks shared memory areas: how their object names are built, which objects are refused, how
 * sizes are matched and when the object goes away. The tests set Mapping against raw shm_open
 * calls on the same names and use forked children as second holders. Whether an area comes up
 * fresh depends on whether a holder is still alive, so the order of open, close and kill matters.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cstring>

#include "ipc_fixture.h"
#include "kvipc/mapping.h"

namespace {

using kvipc::Mapping;
using MappingTest = ipctest::Scoped;

// Asks the system directly instead of Mapping, and without O_CREAT, so the check cannot make the
// object it looks for. An open that fails for another reason also reads as absent.
bool objectExists(const std::string& name)
{
    int fd = shm_open(kvipc::sharedObjectName(name).c_str(), O_RDONLY, 0);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

TEST_F(MappingTest, NamesCarryTheUserAndEscapeUnsafeBytes)
{
    struct Case {
        std::string name;
        std::string tail;
    };
    const Case cases[] = {
        {"QUORVANESHARE", ".QUORVANESHARE"},
        {"a/b c", ".a%2Fb%20c"},
        {"x.y_z-1", ".x.y_z-1"},
        {"\x83\x41", ".%83A"},  // a double-byte character, bytes escaped as they are
    };
    // Only the start and the end of the name are compared, so what stands between them is left
    // open. For "a/b c" the slash becomes %2F and the space %20.
    const std::string prefix = "/kv." + std::to_string(geteuid()) + ".";
    for (const auto& c : cases) {
        std::string got = kvipc::sharedObjectName(c.name);
        EXPECT_EQ(got.rfind(prefix, 0), 0u) << got;
        ASSERT_GE(got.size(), c.tail.size());
        EXPECT_EQ(got.substr(got.size() - c.tail.size()), c.tail) << c.name;
        EXPECT_EQ(got.find('/', 1), std::string::npos) << got;
    }
}

TEST_F(MappingTest, AreaIsPrivateAndSharedBetweenProcesses)
{
    int err = 0;
    Mapping m = Mapping::open("Area", 8192, Mapping::Disposition::OpenOrCreate, &err);
    ASSERT_TRUE(m) << err;
    EXPECT_TRUE(m.fresh());
    EXPECT_EQ(m.data()[0], 0);
    std::memcpy(m.data(), "ask", 4);

    int fd = shm_open(kvipc::sharedObjectName("Area").c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(fstat(fd, &st), 0);
    ::close(fd);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, geteuid());

    ipctest::Child child([](int, int) {
        // The child opens the area by name instead of using the m it got through the fork, so the
        // lookup itself is tested.
        Mapping c = Mapping::open("Area", 8192, Mapping::Disposition::OpenExisting);
        if (!c || c.fresh() || std::memcmp(c.data(), "ask", 4) != 0) return 1;
        std::memcpy(c.data() + 4096, "told", 5);
        return 0;
    });
    EXPECT_EQ(child.wait(), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(m.data() + 4096), "told");
    EXPECT_TRUE(objectExists("Area")) << "the child's close must not remove an area still in use";
}

TEST_F(MappingTest, RefusesWhatIsNotPrivateOrDoesNotFit)
{
    // An object someone else could read is never used.
    std::string name = kvipc::sharedObjectName("Open");
    int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    // The umask can strip bits from the mode given to shm_open, so the wider mode is set
    // afterwards.
    ASSERT_EQ(fchmod(fd, 0644), 0);
    ASSERT_EQ(ftruncate(fd, 4096), 0);
    int err = 0;
    EXPECT_FALSE(Mapping::open("Open", 4096, Mapping::Disposition::OpenOrCreate, &err));
    EXPECT_EQ(err, EACCES);
    ::close(fd);
    shm_unlink(name.c_str());

    Mapping small = Mapping::open("Small", 4096);
    ASSERT_TRUE(small);
    err = 0;
    EXPECT_FALSE(Mapping::open("Small", 8192, Mapping::Disposition::OpenOrCreate, &err));
    EXPECT_EQ(err, EINVAL);
    Mapping again = Mapping::open("Small", 2048);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again.fresh());

    err = 0;
    EXPECT_FALSE(Mapping::open("Missing", 4096, Mapping::Disposition::OpenExisting, &err));
    EXPECT_EQ(err, ENOENT);
    EXPECT_FALSE(Mapping::open("", 4096));
    EXPECT_FALSE(Mapping::open("Zero", 0));

    EXPECT_TRUE(small.commit(0, 4096));
    // This range and the next both end at 4097, one byte past the 4096 the area has.
    EXPECT_FALSE(small.commit(4096, 1));
    EXPECT_FALSE(small.commit(1, 4096));
}

TEST_F(MappingTest, AnExistingAreaOpensWholeAtTheSizeItsMakerGaveIt)
{
    Mapping made = Mapping::open("whole", 5000);
    ASSERT_TRUE(made);
    // 5000 is no multiple of a 4096-byte page. Index 4999 is the last byte, and the size must come
    // back as 5000, not rounded up.
    made.data()[4999] = 42;
    Mapping whole = Mapping::open("whole", 0, Mapping::Disposition::OpenExisting);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole.size(), 5000u);
    EXPECT_EQ(whole.data()[4999], 42);
    int error = 0;
    EXPECT_FALSE(Mapping::open("whole", 0, Mapping::Disposition::OpenOrCreate, &error))
        << "a size is needed to make one";
    EXPECT_EQ(error, EINVAL);
    EXPECT_FALSE(Mapping::open("nobody-made-it", 0, Mapping::Disposition::OpenExisting));
    whole.close();
    made.close();
    // An object left with nobody holding it is no area to serve.
    const std::string object = kvipc::sharedObjectName("left");
    const int fd = shm_open(object.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 64), 0);
    ::close(fd);
    EXPECT_FALSE(Mapping::open("left", 0, Mapping::Disposition::OpenExisting));
    shm_unlink(object.c_str());
}

TEST_F(MappingTest, LastHolderRemovesTheNameAndAbandonedAreasStartClean)
{
    {
        Mapping a = Mapping::open("Life", 4096);
        Mapping b = Mapping::open("Life", 4096);
        ASSERT_TRUE(a && b);
        // Two mappings in one process count as two holders, so closing a must leave the name in
        // place for b.
        a.close();
        EXPECT_TRUE(objectExists("Life"));
    }
    EXPECT_FALSE(objectExists("Life"));

    // A process that dies holding the area leaves it behind; the next opener
    // finds nobody holding it and gets it cleared.
    ipctest::Child child([](int, int out) {
        Mapping c = Mapping::open("Left", 4096);
        if (!c) return 1;
        std::memcpy(c.data(), "stale", 6);
        ipctest::Child::writeWord(out, 1);
        // Stays alive as a holder until SIGKILL, which runs no destructors, so c is never closed
        // in the ordinary way.
        pause();
        return 0;
    });
    int64_t ready = 0;
    ASSERT_TRUE(child.receive(&ready));
    {
        // The block ends this mapping before the kill. Were it still open, the area would have a
        // living holder and the later open would not be fresh.
        Mapping live = Mapping::open("Left", 4096);
        ASSERT_TRUE(live);
        EXPECT_FALSE(live.fresh());
        EXPECT_STREQ(reinterpret_cast<char*>(live.data()), "stale");
    }
    child.killNow();
    ASSERT_TRUE(objectExists("Left"));
    Mapping after = Mapping::open("Left", 4096);
    ASSERT_TRUE(after);
    EXPECT_TRUE(after.fresh());
    EXPECT_EQ(after.data()[0], 0);
}

}  // namespace
