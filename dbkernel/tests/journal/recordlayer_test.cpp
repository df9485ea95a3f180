// Record-level open and close, the schema and its named-slot modes, the
// generation query and the consistency check.
#include <fstream>

#include "recordlayer_fixture.h"

namespace recordlayertest {
namespace {

// Runs the record layer on real master and work files and checks it by status codes, azerr, record
// words and file contents. Calls act on the database made current last, by the fixture's open or
// by m_a4svcb, so a test with several databases selects one before it queries. reopen closes into
// a new generation, while m_a4wsav and m_a4opnw go through the work file; which way a test takes
// decides what a later query can find. azerr is shared by the calls, so it is zeroed before those
// whose error is compared.
TEST_F(RecordLayerTest, NewFileGetsWorkRecordOneOnlyOnce) {
    const Db d = open("fresh");
    EXPECT_EQ(m_a4gcc(1), 11);
    EXPECT_EQ(m_a2qpcn(), 1);
    int32_t id = 0;
    EXPECT_EQ(m_a4qvcb(&id), d.id);
    EXPECT_EQ(id, d.id);
    reopen(d);
    EXPECT_EQ(m_a2qpcn(), 1) << "an existing file gets no second work record";
    EXPECT_EQ(m_a4gcc(1), 11);
}

TEST_F(RecordLayerTest, SchemaIsCreatedOnlyByRoutinesThatMayCreateIt) {
    open("schema");
    int32_t value[2] = {};
    // Unlike m_a4qrmod below, m_a4set creates nothing in a database without a schema.
    m_a4set();
    EXPECT_FALSE(schemer(value));
    EXPECT_EQ(kv::record::dbState().schemaKeyFile, 0);
    EXPECT_EQ(m_a4qrmod(), 0);
    ASSERT_TRUE(schemer(value));
    EXPECT_EQ(m_a4gcc(value[0]), 8);
    // Compared as bytes in memory, not as an integer, so the expectation does not depend on the
    // byte order of the machine.
    const uint8_t expected[4] = {3, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&value[1], expected, 4), 0);
    const int32_t keyFile = kv::record::dbState().schemaKeyFile;
    ASSERT_NE(keyFile, 0);
    int32_t count = -1;
    EXPECT_EQ(m_k4qrn(keyFile, &count), 0) << "a new schema key file is empty";
    m_a4rtrm();
    // With the schema in place, the same call that left schemaKeyFile at 0 above now fills it.
    m_a4set();
    EXPECT_EQ(kv::record::dbState().schemaKeyFile, keyFile) << "the open key file is found again";
}

TEST_F(RecordLayerTest, NamedSlotModesAreStoredPerDatabaseAndSurviveReopen) {
    const Db a = open("a");
    const Db b = open("b");
    struct Step {
        int32_t db;
        int32_t type2, sets;   // modes to set
    };
    // The two databases get opposite modes, so a value that leaked between databases, or between
    // the two modes, would differ from the table.
    const Step steps[] = {{a.id, 1, 0}, {b.id, 0, 1}};
    for (const Step& s : steps) {
        m_a4svcb(s.db);
        m_a4srmod(s.type2);
        m_a4srmods(s.sets);
    }
    for (const Step& s : steps) {
        m_a4svcb(s.db);
        EXPECT_EQ(m_a4qrmod(), s.type2) << s.db;
        EXPECT_EQ(m_a4qrmods(), s.sets) << s.db;
        int32_t value[2] = {};
        ASSERT_TRUE(schemer(value));
        // Counted from 0, byte 2 holds the m_a4srmods mode and byte 3 the m_a4srmod mode: 3, 0, 0,
        // 1 for a and 3, 0, 1, 0 for b.
        const uint8_t bytes[4] = {3, 0, uint8_t(s.sets), uint8_t(s.type2)};
        EXPECT_EQ(std::memcmp(&value[1], bytes, 4), 0);
    }
    // A database without modes of its own made current after one with
    // them has the plain modes and stores those in its new schema.
    const Db c = open("c");
    m_a4svcb(a.id);
    EXPECT_EQ(m_a4qrmod(), 1);
    m_a4svcb(c.id);
    EXPECT_EQ(m_a4qrmod(), 0);
    EXPECT_EQ(m_a4qrmods(), 0);
    int32_t value[2] = {};
    ASSERT_TRUE(schemer(value));
    const uint8_t plain[4] = {3, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&value[1], plain, 4), 0);
    reopen(a);
    // The key-file tables are reset after the reopen, so the modes have to come from the stored
    // schema.
    m_k4init();
    EXPECT_EQ(m_a4qrmod(), 1);
    EXPECT_EQ(m_a4qrmods(), 0);
}

TEST_F(RecordLayerTest, CloseModesDecideWhatHappensToKeyFiles) {
    const Db d = open("close");
    int32_t rec = 0;
    ASSERT_EQ(m_a4ckcb(&rec), 0);
    int32_t id = 0;
    ASSERT_EQ(m_k4open(&id, rec, 0, 0, 0, "DIRECT", "OUTIN", 1, 1, 3, 9), 0);
    int32_t key = 7, e[3] = {0, 70, 700};
    ASSERT_EQ(m_k4fput(id, &key, 1, e, "TO"), 0);
    int32_t generation = 0;
    // The id stays valid over this close, so the put after the next m_a4open needs no new
    // m_k4open.
    ASSERT_EQ(m_a4clos("OVERC", nullptr, 0, &generation), 0);
    int32_t again = 0;
    m_k4qkid(d.id, rec, &again);
    EXPECT_EQ(again, id) << "OVERC keeps the key file open";
    ASSERT_EQ(m_a4open(0), 0);
    // Key 8 is added after the save, so the final count tells the cases apart: 1 means only key 7
    // was kept, 2 would mean the cancelled put got through, 0 that the first save was lost.
    key = 8;
    ASSERT_EQ(m_k4fput(id, &key, 1, e, "TO"), 0);
    ASSERT_EQ(m_a4clos("CANCEL", nullptr, 0, &generation), 0);
    m_k4qkid(d.id, rec, &again);
    EXPECT_EQ(again, 0) << "CANCEL releases the key file";
    ASSERT_EQ(m_a4open(0), 0);
    ASSERT_EQ(m_k4open(&id, rec, 0, 0, 0, "DIRECT", "INOUT", 0, 0, 0, 0), 0);
    int32_t count = 0;
    EXPECT_EQ(m_k4qrn(id, &count), 1) << "the put before CANCEL is not in the file";
}

TEST_F(RecordLayerTest, GenerationQueries) {
    const Db d = open("gen");
    reopen(d);
    reopen(d);
    struct Case {
        const char* mode;
        int32_t generation;
        int32_t status;
        int32_t found;
    };
    // Two closes with "TO" made generations 1 and 2. ON with 0 asks for the latest; NEXT and REV
    // go to the neighbour and at either end give status 1 and generation 0. The mode UP is not
    // known: status 2, and the caller's 1 is left in place.
    const Case cases[] = {
        {"ON", 0, 0, 2}, {"ON", 1, 0, 1}, {"NEXT", 1, 0, 2}, {"NEXT", 2, 1, 0},
        {"REV", 2, 0, 1}, {"REV", 1, 1, 0}, {"UP", 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.generation));
        int32_t g = c.generation;
        EXPECT_EQ(m_a4qver(c.mode, &g), c.status);
        EXPECT_EQ(g, c.found);
    }
    int32_t info[4] = {}, flag = -1;
    EXPECT_EQ(m_a4qinf(0, info, 0, 0, &flag), 0);
    EXPECT_EQ(std::vector<int32_t>(info, info + 4), (std::vector<int32_t>{9, 5, 7, 26}));
    EXPECT_EQ(flag, 0);
}

TEST_F(RecordLayerTest, CheckReportsTheFirstFaultAndSavesNothing) {
    const Db d = open("check");
    int32_t rec = 0;
    ASSERT_EQ(m_a4ck(&rec), 0);
    m_a4finf(rec);
    azerr = 0;
    EXPECT_EQ(m_a4dbchk(), 0);
    EXPECT_EQ(azerr, 0);
    const auto workSize = [&] { return kvtest::readFile(dir.file("check.wrk")).size(); };
    const size_t before = workSize();
    ++kv::store::pool(1, 3);   // the free count no longer matches the list
    EXPECT_EQ(m_a4dbchk(), 16);
    EXPECT_EQ(azerr, 16);
    EXPECT_EQ(workSize(), before) << "a damaged store was saved";
    // The count is put back before TearDown closes and ends the database.
    --kv::store::pool(1, 3);
    (void)d;
}

TEST_F(RecordLayerTest, WorkSaveKeepsKeyFilesOpenAndReopensFromTheWorkFile) {
    const Db d = open("save");
    int32_t rec = 0;
    ASSERT_EQ(m_a4ckcb(&rec), 0);
    int32_t id = 0;
    ASSERT_EQ(m_k4open(&id, rec, 0, 0, 0, "DIRECT", "OUTIN", 1, 1, 3, 9), 0);
    int32_t key = 5, e[3] = {0, 1, 2};
    ASSERT_EQ(m_k4fput(id, &key, 1, e, "TO"), 0);
    ASSERT_EQ(m_a4wsav(), 0);
    int32_t again = 0;
    m_k4qkid(d.id, rec, &again);
    EXPECT_EQ(again, id);
    EXPECT_EQ(m_a4gd(rec, 16), 1) << "the block's entry count was written back";
    // The entry was not closed into the master with "TO", so after this CANCEL only the work file
    // can supply it.
    ASSERT_EQ(m_a4cls2("CANCEL", nullptr, 0, nullptr), 0);
    m_k4init();
    ASSERT_EQ(m_a4opnw(), 0);
    ASSERT_EQ(m_k4open(&id, rec, 0, 0, 0, "DIRECT", "INOUT", 0, 0, 0, 0), 0);
    int32_t count = 0;
    EXPECT_EQ(m_k4qrn(id, &count), 1);
}

}  // namespace
}  // namespace recordlayertest

namespace recordlayertest {
namespace {

TEST_F(RecordLayerTest, ChangeCheckListsNewAndChangedRecordsOfTypesTwoAndTen) {
    const Db d = open("changes");
    int32_t old2 = 0, old10 = 0, old3 = 0;
    ASSERT_EQ(m_a4ck(&old2), 0);
    ASSERT_EQ(m_a4cd(&old10), 0);
    ASSERT_EQ(m_a4cek(&old3), 0);
    reopen(d);
    m_a4hset();
    int32_t new2 = 0, new3 = 0, new10 = 0;
    ASSERT_EQ(m_a4ck(&new2), 0);
    ASSERT_EQ(m_a4cek(&new3), 0);
    ASSERT_EQ(m_a4cd(&new10), 0);
    ASSERT_EQ(m_a4pd(old2, 1, 5), 0);
    // Type 3 gets a new and a changed record like type 2; neither may turn up in the lists.
    ASSERT_EQ(m_a4pd(old3, 1, 5), 0);
    std::vector<int32_t> fresh(10, 0), changed(10, 0);
    int32_t nNew = -1, nChanged = -1, cursor = 0;
    ASSERT_EQ(m_a4hck1(fresh.data(), 10, &nNew, changed.data(), 10, &nChanged, &cursor), 0);
    fresh.resize(size_t(nNew));
    changed.resize(size_t(nChanged));
    EXPECT_EQ(fresh, (std::vector<int32_t>{new2, new10}));
    EXPECT_EQ(changed, (std::vector<int32_t>{old2}));
    EXPECT_EQ(cursor, 0);
    // One slot too few: the entry that does not fit gives 1.
    std::vector<int32_t> small(1, 0);
    int32_t none = 0;
    azerr = 0;
    // Two new records and a changed one meet room for one and for none.
    EXPECT_EQ(m_a4hck1(small.data(), 1, &nNew, nullptr, 0, &none, &cursor), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(cursor, 0);
    // The deletion note.
    int32_t flag = -1;
    m_a4hck2(&flag);
    EXPECT_EQ(flag, 0);
    // old10 dates from before m_a4hset, and its deletion turns the flag from 0 to 1.
    m_a4finf(old10);
    m_a4hck2(&flag);
    EXPECT_EQ(flag, 1);
}

}  // namespace
}  // namespace recordlayertest

namespace recordlayertest {
namespace {

TEST_F(RecordLayerTest, OpenFailuresReportOrStop) {
    const Db d = open("fail");
    reopen(d);
    ASSERT_EQ(m_a4cls2("WORK", nullptr, 0, nullptr), 0);
    azerr = 0;
    EXPECT_EQ(m_a4open(7), 3) << "no generation 7";
    EXPECT_EQ(azerr, 3);
    ASSERT_EQ(m_a4open(0), 0);
    // The call ends the process with code 1, so it runs in a child process; this one keeps its
    // open database for TearDown.
    EXPECT_EXIT(m_a4opnw(), ::testing::ExitedWithCode(1), "") << "the database is open already";
}

// Records live in chained cells; a header that names another cell kind is a
// damaged drawing, refused at the open and never read.
TEST_F(RecordLayerTest, AHeaderNamingAnotherCellKindIsRefusedAtTheOpen) {
    const Db d = open("kind");
    int32_t rec = 0;
    ASSERT_EQ(m_a4ck(&rec), 0);
    reopen(d);
    ASSERT_EQ(m_a4cls2("WORK", nullptr, 0, nullptr), 0);
    const std::string master = dir.file("kind.mst");
    int32_t headerPage = 0;
    {
        std::ifstream f(master, std::ios::binary);
        f.seekg(std::streamoff(kv::store::page1::kDirectory) * 4);
        f.read(reinterpret_cast<char*>(&headerPage), 4);   // generation 1
    }
    // Page 1 holds the directory, so a header lies behind it; a failed read, which leaves 0, stops
    // here too.
    ASSERT_GT(headerPage, 1);
    for (const int32_t kind : {1, 3}) {
        SCOPED_TRACE(kind);
        {
            std::fstream f(master, std::ios::in | std::ios::out | std::ios::binary);
            // Pages count from 1 and have 8192 bytes: page 2 starts at byte 8192. The inner scope
            // closes the stream, so the changed word is in the file before m_a4open reads it.
            f.seekp(std::streamoff(headerPage - 1) * 8192 + std::streamoff(kv::store::genheader::kPools + 4) * 4);
            f.write(reinterpret_cast<const char*>(&kind), 4);
        }
        azerr = 0;
        EXPECT_EQ(m_a4open(0), 11);
        // Word 3 is 0 while the database is closed; TearDown goes by the same word. The next kind
        // can therefore be tried with the same id.
        EXPECT_EQ(kv::store::cbWord(kv::store::slotOf(d.id), 3), 0) << "closed again";
    }
}

TEST_F(RecordLayerTest, ParkedCellsSurviveAWorkSaveAndAreFreedWhenJournaledAgain) {
    const Db journalDb = open("jnl");
    const Db d = open("parked");
    int32_t gone = 0;
    ASSERT_EQ(m_a4ck(&gone), 0);
    ASSERT_EQ(m_a4pdn(gone, 1, 3, std::vector<int32_t>{1, 2, 3}.data()), 0);
    ASSERT_EQ(m_a2usvcb(journalDb.id), 0);
    ASSERT_EQ(m_a2ustart(), 0);
    m_a4finf(gone);                                 // list A: its one cell
    ASSERT_EQ(m_a2uend(), 0);
    ASSERT_EQ(m_a2ustart(), 0);
    int32_t undone = 0;
    ASSERT_EQ(m_a4ck(&undone), 0);
    ASSERT_EQ(m_a4pdn(undone, 1, 40, std::vector<int32_t>(40, 9).data()), 0);
    ASSERT_EQ(m_a2uend(), 0);
    ASSERT_EQ(m_a2uundo(), 0);                      // list B: its two cells
    const int32_t* state = kv::journal::state();
    ASSERT_EQ(state[9], 1);
    ASSERT_EQ(state[15], 2);
    ASSERT_EQ(m_a4wsav(), 0);
    EXPECT_EQ(state[9], 1) << "the lists are separate again after the save";
    EXPECT_EQ(state[15], 2);

    ASSERT_EQ(m_a4cls2("CANCEL", nullptr, 0, nullptr), 0);
    m_a2ucls(3);
    ASSERT_EQ(m_a4opnw(), 0);
    // The page holding the ends of both parked lists and of the free list
    // is read back from the work file as it was saved: no damage.
    int32_t fresh = 0;
    ASSERT_EQ(m_a4ck(&fresh), 0);
    EXPECT_EQ(m_a2qdmg(d.id), 0);
    EXPECT_EQ(m_a4dbchk(), 0);
    EXPECT_NE(kv::store::pool(1, 9), 0) << "the saved file names its parked cells";
    // Taken after the new record got its cell, so the difference below comes from the parked cells
    // alone.
    const int32_t freeBefore = kv::store::pool(1, 3);
    ASSERT_EQ(m_a2usvcb(journalDb.id), 0);
    EXPECT_EQ(kv::store::pool(1, 9), 0);
    // One cell of list A and two of list B come free when m_a2usvcb starts a journal again.
    EXPECT_EQ(kv::store::pool(1, 3), freeBefore + 3);
    EXPECT_EQ(m_a4dbchk(), 0);
    (void)d;
}

}  // namespace
}  // namespace recordlayertest
