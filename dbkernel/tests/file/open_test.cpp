// Opening and closing numbered files: modes, dispositions, sharing between
// opens, the file table and the open-name register.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "file_fixture.h"

namespace filetest {
namespace {

// One open of f.dat, followed by a write of "new" and a close if it succeeds. A status other than
// 0 is expected both as the return value and in azerr.
struct OpenCase {
    const char* mode;
    const char* disposition;
    bool exists;             // "old" is there before the open
    int32_t status;
    bool existsAfter;
    const char* contentAfter;  // after writing "new" when the open succeeded
};

constexpr OpenCase kOpenCases[] = {
    {"X", "TO", true, -1, true, "old"},
    {"", "TO", true, -1, true, "old"},
    {"O", "XX", false, -2, false, nullptr},
    {"O", "TX", false, -3, false, nullptr},   // begins with T, second letter wrong: nothing created
    {"O", "T", false, -3, false, nullptr},
    {"O", "IX", true, -3, true, "old"},
    {"O", "TO", true, -3, true, "old"},       // new file only
    {"O", "TO", false, 0, true, "new"},
    {"O", "OVER", true, 0, true, "new"},      // emptied first
    {"o", "ov", true, 0, true, "new"},        // two letters, any case
    {"O", "INTO", true, 0, true, "oldnew"},   // appends
    {"O", "INTO", false, 0, true, "new"},
    {"OI", "INTO", true, 0, true, "oldnew"},
    {"I", "XX", true, 0, true, "old"},        // disposition not looked at; "I" cannot write
    {"I", "TO", false, -3, false, nullptr},
    {"IO", "TO", true, 0, true, "new"},       // read and write from the start, kept contents
};

TEST_F(FileLayer, ModesAndDispositionsDecideWhatIsOpened) {
    // A failed write asks twice, and Cancel followed by Yes ends it. One pair of answers is enough
    // because "I" with "XX" is the one row that opens and then cannot write; another such row
    // would need its own pair.
    kvsys::pushScriptedAnswer(kvsys::kIdCancel);  // the refused write of "I"
    kvsys::pushScriptedAnswer(kvsys::kIdYes);
    for (const OpenCase& c : kOpenCases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.disposition + (c.exists ? " existing" : " new"));
        std::filesystem::remove(path("f.dat"));
        if (c.exists) write("f.dat", "old");
        // 77 is not a status in the table, so finding it again shows that a successful open leaves
        // azerr alone.
        azerr = 77;
        int32_t n = 0;
        int32_t rc = m_aicopn0(path("f.dat").c_str(), c.mode, c.disposition, &n);
        EXPECT_EQ(rc, c.status);
        EXPECT_EQ(azerr, c.status == 0 ? 77 : c.status);
        if (rc == 0) {
            EXPECT_GE(n, 1);
            m_aicwr(n, "new", 3);
            EXPECT_EQ(m_aiccls0(n), 0);
        }
        EXPECT_EQ(std::filesystem::exists(path("f.dat")), c.existsAfter);
        if (c.contentAfter) {
            EXPECT_EQ(read("f.dat"), c.contentAfter);
        }
    }
}

struct ShareCase {
    const char* first;
    const char* second;
    int32_t status;
};

// The pairs that get along have "I" on one side and "I" or "IO" on the other. "O" and "OI" share
// with no mode tried here, and two "IO" opens exclude each other.
constexpr ShareCase kShareCases[] = {
    {"I", "I", 0},    {"I", "IO", 0},   {"IO", "I", 0},  {"IO", "IO", -3},
    {"I", "O", -3},   {"O", "I", -3},   {"IO", "OI", -3}, {"O", "O", -3},
};

TEST_F(FileLayer, OpensRespectWhatOtherOpensShare) {
    for (const ShareCase& c : kShareCases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        write("s.dat", "keep");
        int32_t a = 0, b = 0;
        ASSERT_EQ(m_aicopn0(path("s.dat").c_str(), c.first, "INTO", &a), 0);
        EXPECT_EQ(m_aicopn0(path("s.dat").c_str(), c.second, "OVER", &b), c.status);
        if (c.status == 0) m_aiccls0(b);
        m_aiccls0(a);
        if (c.status != 0) {
            EXPECT_EQ(read("s.dat"), "keep");  // a refused OVER empties nothing
        }
        // Once the first is closed the second gets in.
        ASSERT_EQ(m_aicopn0(path("s.dat").c_str(), c.second, "INTO", &b), 0);
        m_aiccls0(b);
    }
}

TEST_F(FileLayer, SharingHoldsAcrossProcesses) {
    write("p.dat", "data");
    int32_t n = 0;
    ASSERT_EQ(m_aicopn0(path("p.dat").c_str(), "O", "INTO", &n), 0);
    // Opens p.dat in a forked child and returns 0 if it got in, 1 if it was refused and -1 if the
    // child did not exit normally. The parent's own open stays in force meanwhile; the child's
    // ends with its process.
    auto childOpens = [&](const char* mode) {
        pid_t pid = fork();
        if (pid == 0) {
            int32_t m = 0;
            // _exit ends the child at once, without going on with the test or flushing output
            // buffers copied from the parent.
            _exit(m_aicopn0(path("p.dat").c_str(), mode, "INTO", &m) == 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(childOpens("I"), 1);
    m_aiccls0(n);
    ASSERT_EQ(m_aicopn0(path("p.dat").c_str(), "I", "TO", &n), 0);
    EXPECT_EQ(childOpens("I"), 0);
    EXPECT_EQ(childOpens("O"), 1);
}

TEST_F(FileLayer, NumbersAreTheFirstFreeSlotsAndRunOutAt99) {
    write("t.dat", "x");
    std::vector<int32_t> numbers;
    // So many opens of one file work because "I" shares with "I". They take the numbers 1 to 99;
    // the hundredth open finds no slot and gives -3 until number 40 is closed, and then gets
    // exactly that gap.
    for (int i = 0; i < 99; ++i) {
        int32_t n = 0;
        ASSERT_EQ(m_aicopn0(path("t.dat").c_str(), "I", "TO", &n), 0);
        numbers.push_back(n);
    }
    EXPECT_EQ(numbers.front(), 1);
    EXPECT_EQ(numbers.back(), 99);
    int32_t n = 0;
    EXPECT_EQ(m_aicopn0(path("t.dat").c_str(), "I", "TO", &n), -3);
    EXPECT_EQ(m_aiccls0(40), 0);
    EXPECT_EQ(m_aicopn0(path("t.dat").c_str(), "I", "TO", &n), 0);
    EXPECT_EQ(n, 40);
}

TEST_F(FileLayer, NumbersThatAreNotOpenAreRefused) {
    char b[8];
    int32_t got = 0, size = 0;
    // Nothing is open in this test. 1 and 99 lie inside the table but are free; 0, 100, -5 and
    // 1000 lie outside it. Both kinds are refused alike, with -1 except from m_aicSetEof, which
    // answers 1.
    for (int32_t number : {0, 1, 99, 100, -5, 1000}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(m_aiccls0(number), -1);
        EXPECT_EQ(m_aiccls(number), -1);
        EXPECT_EQ(m_aicrd(number, b, 8, &got), -1);
        EXPECT_EQ(m_aicwr(number, b, 8), -1);
        EXPECT_EQ(m_aiclsk(number, 0, 0), -1);
        EXPECT_EQ(m_aicqcur(number), -1);
        EXPECT_EQ(m_aicSetEof(number), 1);
        EXPECT_EQ(m_aicGetFileSize(number, &size), -1);
        EXPECT_EQ(m_aicGetFileHandle(number), -1);
    }
}

// The switch counts at the moment of the open: the number opened before it was turned on has no
// stored name and gives 2, while the one opened afterwards has its name.
TEST_F(FileLayer, StoredNamesFollowTheNameMemorySwitch) {
    write("name.dat", "x");
    std::string name = path("name.dat");
    int32_t off = 0, on = 0, length = 0;
    ASSERT_EQ(m_aicopn0(name.c_str(), "I", "TO", &off), 0);
    EXPECT_EQ(m_aicSetFnamFlg(1), 1);
    EXPECT_EQ(m_aicGetFnamFlg(), 1);
    ASSERT_EQ(m_aicopn0(name.c_str(), "I", "TO", &on), 0);
    std::vector<char> buffer(name.size() + 4, '#');
    EXPECT_EQ(m_aicGetFnam(off, buffer.data(), 300, &length), 2);
    EXPECT_EQ(m_aicGetFnam(on, buffer.data(), static_cast<int32_t>(buffer.size()), &length), 0);
    EXPECT_EQ(length, static_cast<int32_t>(name.size()));
    EXPECT_EQ(std::string(buffer.data(), name.size()), name);
    EXPECT_EQ(buffer[name.size()], '#');  // no NUL
    std::fill(buffer.begin(), buffer.end(), '#');
    azerr = 0;
    // With room for 5 bytes the first 5 are copied and the status is 1, yet length still reports
    // the full size, which tells a caller how much room is needed. The sixth byte stays '#'.
    EXPECT_EQ(m_aicGetFnam(on, buffer.data(), 5, &length), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(length, static_cast<int32_t>(name.size()));
    EXPECT_EQ(std::string(buffer.data(), 6), name.substr(0, 5) + "#");
    m_aiccls0(on);
    EXPECT_EQ(m_aicGetFnam(on, buffer.data(), 300, &length), 2);
}

struct ExtensionCase {
    const char* name;
    bool registered;
};

// The extension is compared whole and without regard to case, and something must stand before the
// dot: .DBMX is too long, .KL too short, .DBM has no name in front and dbm has no dot.
constexpr ExtensionCase kExtensionCases[] = {
    {"a.DBM", true}, {"A.klv3", true}, {"x.Klv", true}, {"drawing.KLV3", true},
    {".DBM", false}, {"a.DBMX", false}, {"a.KL", false}, {"dbm", false},
};

TEST_F(FileLayer, DatabaseNamesAreRegisteredWithTheNameTheyWereOpenedWith) {
    kvtest::ScopedCwd here(dir.path());  // the names as they stand, without a folder
    for (const ExtensionCase& c : kExtensionCases) {
        SCOPED_TRACE(c.name);
        std::string name = c.name;
        int32_t n = 0;
        ASSERT_EQ(m_aicopn(name.c_str(), "O", "TO", &n), 0);  // new: created, flag 0
        char buffer[400];
        int32_t flag = -1, length = -1;
        // This has to come before m_aiffid, which reports the registered name and takes the entry
        // out of the register; afterwards the same number answers 1, like a file that was not
        // registered.
        EXPECT_EQ(m_aisdbc(n, 0), c.registered ? 0 : 1);
        m_aiffid(n, &flag, buffer, sizeof buffer, &length);
        EXPECT_EQ(flag, 0);
        // The registered name, or else the file's own absolute path.
        std::string want = c.registered ? name : std::filesystem::canonical(name).string();
        ASSERT_EQ(length, static_cast<int32_t>(want.size()));
        EXPECT_EQ(std::string(buffer, length), want);
        EXPECT_EQ(m_aisdbc(n, 1), 1);                 // the entry is gone once taken
        m_aiccls(n);
        std::filesystem::remove(name);
    }
}

TEST_F(FileLayer, FileIdOfAnUnregisteredFileIsItsPathWhenItFits) {
    write("plain.txt", "x");
    std::string name = path("plain.txt");
    int32_t n = 0, flag = -1, length = -1;
    ASSERT_EQ(m_aicopn(name.c_str(), "I", "TO", &n), 0);
    // The NUL needs a byte of its own: name.size() + 1 is the least that fits, and one byte less
    // gives length 0 instead of a shortened path.
    std::vector<char> buffer(name.size() + 1);
    m_aiffid(n, &flag, buffer.data(), static_cast<int32_t>(buffer.size()), &length);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(length, static_cast<int32_t>(name.size()));
    EXPECT_STREQ(buffer.data(), name.c_str());
    m_aiffid(n, &flag, buffer.data(), static_cast<int32_t>(name.size()), &length);  // no room for the NUL
    EXPECT_EQ(length, 0);
}

TEST_F(FileLayer, DatabaseNamesThatDoNotExistFailToOpenForReading) {
    int32_t n = 0;
    EXPECT_EQ(m_aicopn(path("none.klv").c_str(), "I", "TO", &n), -3);
    EXPECT_EQ(azerr, -3);
    azerr = 5;
    EXPECT_EQ(m_aicopn(path("none.klv").c_str(), "O", "INTO", &n), 0);
    EXPECT_EQ(azerr, 5);  // the failed look for a container is no failure of the open
}

// Registered names belong to file numbers, and numbers are used again. If m_aiccls0 left the entry
// of first.klv behind, other.txt would open under the same number and pass for a registered file,
// which is why m must equal n here.
TEST_F(FileLayer, AClosedNumberForgetsItsRegisteredName) {
    int32_t n = 0, m = 0;
    ASSERT_EQ(m_aicopn(path("first.klv").c_str(), "O", "TO", &n), 0);
    ASSERT_EQ(m_aisdbc(n, 1), 0);
    EXPECT_EQ(m_aiccls0(n), 0);  // closed plainly: nothing to code back
    write("other.txt", "plain text");
    ASSERT_EQ(m_aicopn(path("other.txt").c_str(), "I", "TO", &m), 0);
    EXPECT_EQ(m, n);
    EXPECT_EQ(m_aisdbc(m, 1), 1);
    EXPECT_EQ(m_aiccls(m), 0);
    EXPECT_EQ(read("first.klv"), "");
    EXPECT_EQ(read("other.txt"), "plain text");
}

TEST_F(FileLayer, HandlesGoIntoTheFirstFreeSlot) {
    write("h.dat", "abc");
    int32_t n = 0;
    ASSERT_EQ(m_aicopn0(path("h.dat").c_str(), "I", "TO", &n), 0);
    aiFileHandle h = m_aicGetFileHandle(n);
    EXPECT_GE(h, 0);
    // The duplicate gives the second number a descriptor of its own, so closing one does not close
    // the other. Both still share one file position, which is 0 here because nothing was read
    // through n.
    int fd = dup(static_cast<int>(h));
    int32_t m = m_aicSetFileHandle(fd);
    EXPECT_EQ(m, n + 1);
    char b[3];
    int32_t got = 0;
    EXPECT_EQ(m_aicrd(m, b, 3, &got), 0);
    EXPECT_EQ(std::string(b, got), "abc");
    EXPECT_EQ(m_aicctl(m, 12), 0);
}

TEST_F(FileLayer, AccessTestSeesExistenceAndReadOnlyFiles) {
    write("rw.dat", "x");
    write("ro.dat", "x");
    std::filesystem::permissions(path("ro.dat"), std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::group_read);
    // Mode 0 asks for existence, 2 for writing and 4 for reading. Result 2 stands for a missing
    // file as well as for a read-only one.
    struct Case {
        const char* name;
        int32_t mode;
        int32_t status;
    } cases[] = {
        {"rw.dat", 0, 0}, {"rw.dat", 2, 0}, {"ro.dat", 0, 0}, {"ro.dat", 4, 0},
        {"ro.dat", 2, 2}, {"no.dat", 0, 2}, {"no.dat", 2, 2}, {"RW.DAT", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.mode));
        EXPECT_EQ(m_aicacc(path(c.name).c_str(), c.mode), c.status);
    }
}

TEST_F(FileLayer, TermClosesEveryFileAndTheTableComesBack) {
    write("a.dat", "x");
    int32_t a = 0, b = 0;
    ASSERT_EQ(m_aicopn0(path("a.dat").c_str(), "I", "TO", &a), 0);
    ASSERT_EQ(m_aicopn0(path("b.dat").c_str(), "O", "TO", &b), 0);
    EXPECT_EQ(m_aiterm(), 0);
    EXPECT_EQ(m_aicGetFileHandle(a), -1);
    EXPECT_EQ(m_aicGetFileHandle(b), -1);
    int32_t c = 0;
    // "O" does not share with another "O", so this open would be refused if the earlier one still
    // held b.dat. Getting number 1 shows that the table starts from its first slot again.
    ASSERT_EQ(m_aicopn0(path("b.dat").c_str(), "O", "OVER", &c), 0);  // nothing holds it any more
    EXPECT_EQ(c, 1);
}

}  // namespace
}  // namespace filetest

namespace filetest {
namespace {

TEST_F(FileLayer, NamesAreFoundAndCreatedWhateverTheirCase) {
    kvtest::ScopedCwd here(dir.path());
    std::filesystem::create_directory("Sub");
    write("Sub/Old.Dat", "old");
    // The second row creates new.dat as spelled; the third must find that file instead of making
    // NEW.DAT beside it. Hence new.dat ends up with two plus signs.
    struct Case {
        const char* name;
        const char* mode;
        const char* disposition;
        const char* onDisk;  // the file that was written
    } cases[] = {
        {"SUB\\OLD.DAT", "O", "INTO", "Sub/Old.Dat"},
        {"sub/new.dat", "O", "TO", "Sub/new.dat"},
        {"SUB\\NEW.DAT", "O", "INTO", "Sub/new.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t n = 0;
        ASSERT_EQ(m_aicopn0(c.name, c.mode, c.disposition, &n), 0);
        EXPECT_EQ(m_aicwr(n, "+", 1), 0);
        m_aiccls0(n);
        EXPECT_EQ(read(c.onDisk).back(), '+');
    }
    EXPECT_EQ(read("Sub/Old.Dat"), "old+");
    EXPECT_EQ(read("Sub/new.dat"), "++");
    char name[260];
    ASSERT_EQ(m_aigtmp("SUB", name), 0);
    EXPECT_EQ(std::string(name).substr(0, 7), "SUB\\KLV");
    // The name comes back with the folder spelled as the caller gave it, but the file lies in the
    // existing Sub. Skipping the 4 characters of the folder and its separator leaves the bare file
    // name.
    EXPECT_TRUE(std::filesystem::exists(std::string("Sub/") + (name + 4)));
}

}  // namespace
}  // namespace filetest
