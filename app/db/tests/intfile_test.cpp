// Internal files: numbering and names, the scratch-file layout with undo,
// and the way through save, close, reopen, backup and damage.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "accessdb.h"
#include "db/intfile.h"
#include "hlwa4/fileio.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwa4/variable.h"
#include "kvsys/filefault.h"

namespace intfiletest {

using namespace accesstest;

// The nth file write from now fails as on a full disk (1 = the next).
kvsys::FileFault nthWriteFails(int32_t nth)
{
    kvsys::FileFault f;
    f.nth = nth;
    return f;
}

std::string& temporary()
{
    static std::string folder;
    return folder;
}

// A drawing on its own master and work file, whose master file number the
// store needs; reopened after each save as the shell does.
class Drawing {
public:
    explicit Drawing(const std::string& stem)
    {
        EXPECT_EQ(m_aicopn0((stem + ".mst").c_str(), "OI", "INTO", &master), 0);
        EXPECT_EQ(m_aicopn0((stem + ".wrk").c_str(), "OI", "INTO", &work), 0);
        EXPECT_EQ(m_a2init(&id, master, work), 0);
        open();
        int32_t first = 0;
        EXPECT_EQ(m_a4cwk(&first), 0);
        masterPath = stem + ".mst";
    }
    ~Drawing()
    {
        if (isOpen) close("CANCEL");
        m_a2term(id);
        m_aiccls0(master);
        m_aiccls0(work);
    }
    void open()
    {
        EXPECT_EQ(m_a2open(id, "M", 0), 0);
        current();
        isOpen = true;
    }
    void current() const
    {
        int32_t previous = 0;
        m_a2xvcb(id, &previous);
    }
    // The shell's close: Finish, the kernel's close, Commit.
    int32_t close(const char* disposition, int32_t* commit = nullptr)
    {
        current();
        const int32_t finish = b4IntFileFinish(disposition);
        m_a4aclr();
        m_a4rtrm();
        const char* mode = disposition[0] == 'C' ? "CANCEL" : "OVER";
        EXPECT_EQ(m_a2clos(id, mode, nullptr, 0, nullptr), 0);
        isOpen = false;
        const int32_t c = b4IntFileCommit();
        if (commit) *commit = c;
        return finish;
    }
    void reopen()
    {
        open();
        EXPECT_EQ(b4IntFileAttach(master), 0);
    }
    int32_t id = 0, master = 0, work = 0;
    bool isOpen = false;
    std::string masterPath;
};

class IntFiles : public AccessDatabase {
protected:
    void SetUp() override
    {
        AccessDatabase::SetUp();
        temporary() = dir_.file("tmp");
        std::filesystem::create_directories(temporary());
        FigureServices s = shellServices();
        s.systemFilePath = [](const char*, int32_t, char* buffer, int32_t capacity, int32_t* length) {
            *length = static_cast<int32_t>(std::min<size_t>(temporary().size(), static_cast<size_t>(capacity)));
            std::memcpy(buffer, temporary().data(), static_cast<size_t>(*length));
            return int32_t{0};
        };
        kv::db::setFigureServices(&s);
        d_ = std::make_unique<Drawing>(dir_.file("p"));
    }
    void TearDown() override
    {
        kvsys::clearFileFault();
        d_.reset();
        b4IntFileFreeTables();
        AccessDatabase::TearDown();
    }
    static int32_t create(const char* name, int32_t number = 0)
    {
        EXPECT_EQ(b4IntFileCreate(name, static_cast<int32_t>(std::strlen(name)), &number), 0) << name;
        return number;
    }
    static std::vector<int32_t> words(int32_t n, int32_t seed)
    {
        std::vector<int32_t> w(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) w[static_cast<size_t>(i)] = seed * 1000 + i;
        return w;
    }
    static std::vector<int32_t> read(int32_t number)
    {
        int32_t size = 0;
        b4IntFileRead(number, nullptr, 0, &size);
        std::vector<int32_t> out(static_cast<size_t>(size));
        EXPECT_EQ(b4IntFileRead(number, out.data(), size, &size), 0);
        return out;
    }
    static void write(int32_t number, const std::vector<int32_t>& w)
    {
        ASSERT_EQ(b4IntFileWrite(number, w.data(), static_cast<int32_t>(w.size())), 0);
    }
    // The scratch file's words, through an export.
    std::vector<int32_t> scratchWords()
    {
        const std::string path = dir_.file("dump");
        std::filesystem::remove(path);
        EXPECT_EQ(b4IntFileExport(path.c_str()), 0);
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int32_t> w(bytes.size() / 4);
        std::memcpy(w.data(), bytes.data(), w.size() * 4);
        return w;
    }
    static size_t temporaryFiles()
    {
        size_t n = 0;
        for (auto& f : std::filesystem::directory_iterator(temporary())) n += f.is_regular_file() ? 1 : 0;
        return n;
    }
    std::unique_ptr<Drawing> d_;
};

TEST_F(IntFiles, NumbersAndNames)
{
    EXPECT_EQ(create("A"), 1);
    EXPECT_EQ(create("B"), 2);
    EXPECT_EQ(create("C"), 3);
    // A name in use: 10 and minus its number.
    int32_t number = 0;
    EXPECT_EQ(b4IntFileCreate("A", 1, &number), 10);
    EXPECT_EQ(number, -1);
    // A given number is taken as it stands, the counter stays; a held one
    // is refused with minus the holder's number.
    EXPECT_EQ(create("D", 7), 7);
    number = 2;
    EXPECT_EQ(b4IntFileCreate("E", 1, &number), 11);
    EXPECT_EQ(number, -2);
    // The counter passes over numbers given explicitly.
    EXPECT_EQ(create("F", 5), 5);
    EXPECT_EQ(create("G"), 4);
    EXPECT_EQ(create("H"), 6);
    EXPECT_EQ(create("I"), 8);
    int32_t member = 0;
    EXPECT_EQ(b4IntFileFindName("D", 1, &number, &member), 0);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(b4IntFileFind(7, nullptr), member);
    EXPECT_EQ(b4IntFileFind(99, nullptr), 0);
}

TEST_F(IntFiles, NameCheckedWhileCounterIsZero)
{
    EXPECT_EQ(create("X", 7), 7);
    int32_t number = 9;
    EXPECT_EQ(b4IntFileCreate("X", 1, &number), 10);
    EXPECT_EQ(number, -7);
}

TEST_F(IntFiles, ReplacedDataLeavesDeadBlock)
{
    const int32_t a = create("A");
    write(a, words(10, 1));
    write(a, words(20, 2));
    EXPECT_EQ(b4IntFileEnd(), 36);
    const std::vector<int32_t> s = scratchWords();
    ASSERT_EQ(s.size(), 36u);
    EXPECT_EQ(std::vector<int32_t>(s.begin(), s.begin() + 3), (std::vector<int32_t>{a, 10, 0}));
    EXPECT_EQ(std::vector<int32_t>(s.begin() + 13, s.begin() + 16), (std::vector<int32_t>{a, 20, 20}));
    EXPECT_EQ(read(a), words(20, 2));
    int32_t size = 0;
    std::vector<int32_t> small(19);
    EXPECT_EQ(b4IntFileRead(a, small.data(), 19, &size), 1);
    EXPECT_EQ(size, 20);
    EXPECT_EQ(b4IntFileRead(42, small.data(), 19, &size), 2);
    // Removing the last block marks it dead and keeps the end, so that the
    // next write cannot take its words; removing nothing records nothing.
    step([&] { EXPECT_EQ(b4IntFileWrite(a, nullptr, 0), 0); });
    EXPECT_EQ(b4IntFileEnd(), 36);
    EXPECT_EQ(scratchWords()[15], 0);
    step([&] { EXPECT_EQ(b4IntFileWrite(a, nullptr, 0), 0); });
    EXPECT_TRUE(shell_.undo.lastStep().empty());
}

TEST_F(IntFiles, UndoAndRedoSwapData)
{
    // The member record is the database journal's to restore; the double
    // puts its words back the way the journal would.
    int32_t a = 0;
    step([&] { a = create("A"); });
    const int32_t member = b4IntFileFind(a, nullptr);
    step([&] { write(a, words(10, 1)); });
    const std::vector<int32_t> first = data(member);
    step([&] { write(a, words(20, 2)); });
    const std::vector<int32_t> second = data(member);
    auto journal = [&](const std::vector<int32_t>& w) { m_a4pdn(member, 1, static_cast<int32_t>(w.size()), w.data()); };
    for (int32_t status : shell_.undo.undo()) EXPECT_EQ(status, 0);
    journal(first);
    EXPECT_EQ(read(a), words(10, 1));
    EXPECT_EQ(b4IntFileEnd(), 13);
    for (int32_t status : shell_.undo.redo()) EXPECT_EQ(status, 0);
    journal(second);
    EXPECT_EQ(read(a), words(20, 2));
    EXPECT_EQ(b4IntFileEnd(), 36);
    shell_.undo.undo();
    journal(first);
    EXPECT_EQ(read(a), words(10, 1));
    // Undoing the first write takes the block out of the end of data.
    shell_.undo.undo();
    EXPECT_EQ(b4IntFileEnd(), 0);
}

// Random writes, removals, undos and redos against a plain model of the
// files' words: each undo and redo gives back exactly the words of that
// moment, also when the removed block was the last one and a later write
// took its place. The double restores the member records as the database
// journal would.
TEST_F(IntFiles, UndoAndRedoFollowAModelOfRandomSteps)
{
    ASSERT_EQ(b4IntFileAttach(d_->master), 0);
    constexpr int kFiles = 4;
    using Model = std::vector<std::vector<int32_t>>;
    struct Moment {
        Model files;
        std::vector<std::vector<int32_t>> members;
    };
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::vector<int32_t> numbers;
        for (int i = 0; i < kFiles; ++i)
            numbers.push_back(create(("S" + std::to_string(seed) + "F" + std::to_string(i)).c_str()));
        Model model(kFiles);
        auto moment = [&] {
            Moment m{model, {}};
            for (int32_t n : numbers) m.members.push_back(data(b4IntFileFind(n, nullptr)));
            return m;
        };
        auto journal = [&](const Moment& m) {
            for (size_t i = 0; i < numbers.size(); ++i)
                m_a4pdn(b4IntFileFind(numbers[i], nullptr), 1, static_cast<int32_t>(m.members[i].size()),
                        m.members[i].data());
            model = m.files;
        };
        std::vector<std::pair<Moment, Moment>> done, undone;   // (before, after) of each step
        size_t last = 0;                                       // the file written last
        for (int op = 0; op < 400; ++op) {
            const uint32_t pick = rng() % 10;
            if (pick < 6) {
                // A write (4 in 6) or a removal, which takes the last written file half the time.
                const bool removal = pick >= 4;
                const size_t f = removal && rng() % 2 == 0 ? last : rng() % kFiles;
                std::vector<int32_t> w;
                if (!removal) w = words(static_cast<int32_t>(rng() % 6 + 1), op + 1);
                const Moment before = moment();
                step([&] { write(numbers[f], w); });
                model[f] = w;
                if (!removal) last = f;
                done.emplace_back(before, moment());
                undone.clear();
            } else if (pick < 8 && !done.empty()) {
                for (int32_t status : shell_.undo.undo()) EXPECT_EQ(status, 0);
                journal(done.back().first);
                undone.push_back(done.back());
                done.pop_back();
            } else if (pick >= 8 && !undone.empty()) {
                for (int32_t status : shell_.undo.redo()) EXPECT_EQ(status, 0);
                journal(undone.back().second);
                done.push_back(undone.back());
                undone.pop_back();
            }
            for (int i = 0; i < kFiles; ++i)
                ASSERT_EQ(read(numbers[size_t(i)]), model[size_t(i)]) << "op " << op << " file " << i;
        }
        // What the steps left is what a save stores.
        EXPECT_EQ(d_->close("OVERC"), 0);
        shell_.undo = UndoDouble();
        d_->reopen();
        for (int i = 0; i < kFiles; ++i) EXPECT_EQ(read(numbers[size_t(i)]), model[size_t(i)]) << "file " << i;
    }
}

TEST_F(IntFiles, DeleteTwice)
{
    const int32_t a = create("A");
    write(a, words(4, 1));
    EXPECT_EQ(b4IntFileDel(a), 0);
    EXPECT_EQ(b4IntFileFind(a, nullptr), 0);
    EXPECT_EQ(b4IntFileDel(a), 1);
}

TEST_F(IntFiles, Dispositions)
{
    struct Case {
        const char* word;
        int32_t status;
    };
    for (const Case& c : {Case{"OVERC", 0}, Case{"OVER", 0}, Case{"TOX", 0}, Case{"CANCEL", 0}, Case{"WORK", 0},
                          Case{"CANC", 2}, Case{"XYZ", 2}}) {
        EXPECT_EQ(b4IntFileFinish(c.word), c.status) << c.word;
        EXPECT_EQ(b4IntFileCommit(), 0);
    }
}

TEST_F(IntFiles, SaveAndReopenReadsNewData)
{
    ASSERT_EQ(b4IntFileAttach(d_->master), 0);
    const int32_t a = create("A"), b = create("B");
    write(a, words(10, 1));
    write(b, words(5, 2));
    write(a, words(20, 3));
    EXPECT_EQ(d_->close("OVERC"), 0);
    EXPECT_EQ(temporaryFiles(), 0u);
    d_->reopen();
    EXPECT_EQ(read(a), words(20, 3));
    EXPECT_EQ(read(b), words(5, 2));
    // Each file's data is stored once, counted from the first word after
    // the pages.
    EXPECT_EQ(b4IntFileEnd(), 20 + 3 + 5 + 3);
    write(b, words(7, 4));
    EXPECT_EQ(d_->close("CANCEL"), 0);
    EXPECT_EQ(temporaryFiles(), 0u);
    d_->reopen();
    EXPECT_EQ(read(b), words(5, 2));
}

TEST_F(IntFiles, RandomFilesSurviveSaveBackupAndResume)
{
    ASSERT_EQ(b4IntFileAttach(d_->master), 0);
    std::mt19937 rng(7);
    std::vector<std::vector<int32_t>> data;
    std::vector<int32_t> numbers;
    for (int i = 0; i < 40; ++i) {
        std::vector<int32_t> w(rng() % 12000 + 1);
        for (auto& x : w) x = static_cast<int32_t>(rng());
        numbers.push_back(create(("F" + std::to_string(i)).c_str()));
        write(numbers.back(), w);
        data.push_back(std::move(w));
        if (i % 3 == 0) write(numbers[static_cast<size_t>(i / 2)], data[static_cast<size_t>(i / 2)]);
    }
    auto all = [&] {
        for (size_t i = 0; i < data.size(); ++i) EXPECT_EQ(read(numbers[i]), data[i]) << i;
    };
    EXPECT_EQ(d_->close("OVERC"), 0);
    d_->reopen();
    all();
    // A work-file save with its backup data file, then resume.
    write(numbers[0], data[1]);
    data[0] = data[1];
    b4IntFileCheckpoint();
    d_->current();
    m_a4aclr();
    ASSERT_EQ(m_a2wsav(d_->id), 0);
    ASSERT_EQ(b4IntFileExport((d_->masterPath + "T").c_str()), 0);
    EXPECT_EQ(d_->close("CANCEL"), 0);
    ASSERT_EQ(m_a2open(d_->id, "W", 0), 0);
    d_->current();
    d_->isOpen = true;
    ASSERT_EQ(b4IntFileResume(d_->master), 0);
    all();
}

// The one scratch file in the temporary folder.
std::string scratchPath()
{
    for (auto& f : std::filesystem::directory_iterator(temporary())) return f.path().string();
    return {};
}

void poke(const std::string& path, int64_t word, int32_t value)
{
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(word * 4);
    f.write(reinterpret_cast<const char*>(&value), 4);
}

TEST_F(IntFiles, FailedFinishWritesNothingAndRetrySaves)
{
    ASSERT_EQ(b4IntFileAttach(d_->master), 0);
    const int32_t a = create("A"), b = create("B");
    write(a, words(10, 1));
    write(b, words(6, 2));
    write(a, words(8, 3));
    const int32_t member = b4IntFileFind(b, nullptr);
    const std::vector<int32_t> before = data(member);
    // A dead header the walk cannot pass sends Finish to the rebuild.
    poke(scratchPath(), 2, 5);
    kvsys::setFileFault(nthWriteFails(1));
    EXPECT_EQ(b4IntFileFinish("OVERC"), 7);
    EXPECT_EQ(data(member), before);
    int32_t value[4], length = 0, key[2];
    std::memcpy(key, "内部file", 8);
    EXPECT_EQ(m_a4gvlp(1, 0, key, 2, value, 4, &length), 1);
    // Commit after the failed Finish writes nothing and keeps the store.
    EXPECT_EQ(b4IntFileCommit(), 0);
    EXPECT_EQ(temporaryFiles(), 1u);
    EXPECT_EQ(read(a), words(8, 3));
    // The retry goes through.
    EXPECT_EQ(d_->close("OVERC"), 0);
    d_->reopen();
    EXPECT_EQ(read(a), words(8, 3));
    EXPECT_EQ(read(b), words(6, 2));
}

TEST_F(IntFiles, FailedCommitKeepsScratchForSecondCommit)
{
    ASSERT_EQ(b4IntFileAttach(d_->master), 0);
    const int32_t a = create("A"), b = create("B");
    write(a, words(10, 1));
    write(b, words(6, 2));
    write(a, words(30, 3));
    ASSERT_EQ(b4IntFileFinish("OVERC"), 0);
    m_a4aclr();
    m_a4rtrm();
    ASSERT_EQ(m_a2clos(d_->id, "OVER", nullptr, 0, nullptr), 0);
    d_->isOpen = false;
    // The close wrote the data behind the pages; the commit cuts the file
    // behind it, and that write fails here.
    kvsys::setFileFault(nthWriteFails(1));
    EXPECT_EQ(b4IntFileCommit(), 5);
    EXPECT_EQ(temporaryFiles(), 1u);
    EXPECT_EQ(b4IntFileCommit(), 0);
    EXPECT_EQ(temporaryFiles(), 0u);
    d_->reopen();
    EXPECT_EQ(read(a), words(30, 3));
    EXPECT_EQ(read(b), words(6, 2));
}

TEST_F(IntFiles, CutMasterOpensWithDamagedFilesReported)
{
    ASSERT_EQ(b4IntFileAttach(d_->master), 0);
    const int32_t a = create("A"), b = create("B");
    write(a, words(10, 1));
    write(b, words(20, 2));
    EXPECT_EQ(d_->close("OVERC"), 0);
    const auto size = std::filesystem::file_size(d_->masterPath);
    std::filesystem::resize_file(d_->masterPath, size - 8);
    d_->open();
    std::string out = captureDiagnostics([&] { EXPECT_EQ(b4IntFileAttach(d_->master), 0); });
    EXPECT_NE(out.find("without data"), std::string::npos) << out;
    EXPECT_EQ(read(a), words(10, 1));
    int32_t got = -1;
    EXPECT_EQ(b4IntFileRead(b, nullptr, 0, &got), 0);
    EXPECT_EQ(got, 0);
}

TEST_F(IntFiles, AttachWithoutFilesAndTwice)
{
    ASSERT_EQ(b4IntFileAttach(d_->master), 0);
    EXPECT_EQ(temporaryFiles(), 0u);
    const int32_t a = create("A");
    write(a, words(3, 1));
    EXPECT_EQ(b4IntFileAttach(d_->master), 0);
    EXPECT_EQ(read(a), words(3, 1));
    EXPECT_EQ(temporaryFiles(), 1u);
}

TEST_F(IntFiles, RekeyOntoRebuiltDatabase)
{
    ASSERT_EQ(b4IntFileAttach(d_->master), 0);
    const int32_t a = create("A"), b = create("B");
    write(a, words(10, 1));
    write(b, words(6, 2));
    write(a, words(12, 3));
    b4IntFileCheckpoint();
    // The rebuilt database carries the directory's records over, as the
    // compact save's copy does.
    std::vector<std::pair<std::string, std::vector<int32_t>>> copied;
    for (int32_t n : {a, b}) {
        const int32_t id = b4IntFileFind(n, nullptr);
        char name[8];
        int32_t length = 0;
        m_a5gnam2(id, name, 8, &length);
        copied.emplace_back(std::string(name, static_cast<size_t>(length)), data(id));
    }
    Drawing rebuilt(dir_.file("r"));
    int32_t set = 0;
    m_a5cs("%&内部file", 10, 10, &set);
    ASSERT_NE(set, 0);
    for (const auto& [name, w] : copied) {
        int32_t id = 0;
        ASSERT_EQ(m_a4ci(set, &id), 0);
        m_a4pdn(id, 1, static_cast<int32_t>(w.size()), w.data());
        m_a5pnam(id, name.data(), static_cast<int32_t>(name.size()));
    }
    int32_t value[4] = {set, 2, 0, 0}, key[2];
    std::memcpy(key, "内部file", 8);
    m_a4pvlp(1, 0, key, 2, value, 4);
    ASSERT_EQ(b4IntFileRekey(d_->id, rebuilt.id, rebuilt.master), 0);
    EXPECT_EQ(rebuilt.close("OVER"), 0);
    rebuilt.reopen();
    EXPECT_EQ(read(a), words(12, 3));
    EXPECT_EQ(read(b), words(6, 2));
    rebuilt.close("CANCEL");
    d_->current();
}

}  // namespace intfiletest
