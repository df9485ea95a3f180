// Records created inside a step, cancelled steps, parked lists across a save,
// database switches and the key-file layer's share in a step.
#include "journal_fixture.h"

#include "hlwa4/record.h"

namespace journaltest {
namespace {

TEST_F(JournalTest, RecordCreatedAndWrittenInOneStepComesBackUnderItsId) {
    journal();
    ASSERT_EQ(m_a2ustart(), 0);
    const std::vector<int32_t> words(70, 5);   // three cells of 30 data words
    const int32_t a = create(words);
    ASSERT_EQ(m_a2put(a, 1, 6), 0);
    int32_t size = 0;
    ASSERT_EQ(m_a2urdsiz(&size), 0);
    // The allocation and the two inserted cells; no write is recorded.
    EXPECT_EQ(size, 6 + 9 + 9);
    ASSERT_EQ(m_a2uend(), 0);
    ASSERT_EQ(m_a2uundo(), 0);
    EXPECT_EQ(raw(a, 2), 0) << "an undone record reads as not in use";
    EXPECT_EQ(W(15), 3);
    const int32_t other = create({1});
    EXPECT_NE(other, a) << "a parked id is not handed out again";
    m_a2fa(other);
    ASSERT_EQ(m_a2uredo(), 0);
    std::vector<int32_t> expected = words;
    expected[0] = 6;
    EXPECT_EQ(read(a, 70), expected);
    EXPECT_LT(raw(a, 2), 0);
    EXPECT_EQ(W(15), 0);
}

TEST_F(JournalTest, WritesAreRecordedOnceAStepHasCreatedMoreRecordsThanTheLimit)
{
    journal();
    // The limit made small: the real one is millions of records.
    struct Limit {
        int32_t saved = jn::createdLimit();
        Limit() { jn::createdLimit() = 500; }
        ~Limit() { jn::createdLimit() = saved; }
    } limit;
    ASSERT_EQ(m_a2ustart(), 0);
    std::vector<int32_t> made;
    auto make = [&made] {
        int32_t cell = 0;
        ASSERT_EQ(m_a2ga(&cell), 0);
        made.push_back(cell);
    };
    auto wordsAdded = [](int32_t record, int32_t value) {
        int32_t before = 0, after = 0;
        m_a2urdsiz(&before);
        EXPECT_EQ(m_a2put(record, 1, value), 0);
        m_a2urdsiz(&after);
        return after - before;
    };
    for (int i = 0; i < 500; ++i) make();
    EXPECT_EQ(jn::createdCount(), 500);
    EXPECT_EQ(wordsAdded(made[0], 1), 0);
    EXPECT_EQ(wordsAdded(made[499], 1), 0);
    make();
    EXPECT_EQ(jn::createdCount(), -501);
    make();
    EXPECT_EQ(jn::createdCount(), -502) << "a negative count only decreases";
    struct Case {
        int32_t record;
        int32_t added;
    };
    const Case cases[] = {{made[0], 9}, {made[499], 9}, {made[500], 9}, {made[501], 9}};
    for (const Case& c : cases) EXPECT_EQ(wordsAdded(c.record, 2), c.added) << c.record;
    ASSERT_EQ(m_a2uend(), 0);
}

// A box split makes tens of thousands of records in one step: writes into
// any of them are no entries, and undo and redo give every one back.
TEST_F(JournalTest, AStepOfManyNewRecordsRecordsNoWriteIntoThemAndGivesThemAllBack)
{
    const int32_t old = create({1, 2, 3});
    journal();
    ASSERT_EQ(m_a2ustart(), 0);
    std::vector<int32_t> made;
    for (int i = 0; i < 5000; ++i) made.push_back(create({i, i + 1}));
    int32_t before = 0, after = 0;
    ASSERT_EQ(m_a2urdsiz(&before), 0);
    for (size_t i = 0; i < made.size(); ++i) ASSERT_EQ(m_a2put(made[i], 2, -static_cast<int32_t>(i)), 0);
    ASSERT_EQ(m_a2urdsiz(&after), 0);
    EXPECT_EQ(after, before) << "the writes of the step's own records";
    ASSERT_EQ(m_a2put(old, 2, 20), 0);
    ASSERT_EQ(m_a2urdsiz(&after), 0);
    EXPECT_EQ(after, before + 9) << "a record older than the step is written by an entry";
    ASSERT_EQ(m_a2uend(), 0);
    ASSERT_EQ(m_a2uundo(), 0);
    EXPECT_EQ(read(old, 3), (std::vector<int32_t>{1, 2, 3}));
    for (const int32_t cell : {made.front(), made[2500], made.back()}) EXPECT_EQ(raw(cell, 2), 0) << cell;
    ASSERT_EQ(m_a2uredo(), 0);
    EXPECT_EQ(read(old, 3), (std::vector<int32_t>{1, 20, 3}));
    for (const size_t i : {size_t{0}, size_t{2500}, made.size() - 1})
        EXPECT_EQ(read(made[i], 2), (std::vector<int32_t>{static_cast<int32_t>(i), -static_cast<int32_t>(i)})) << i;
    // The next step starts with none of them counted as its own.
    ASSERT_EQ(m_a2ustart(), 0);
    ASSERT_EQ(m_a2urdsiz(&before), 0);
    ASSERT_EQ(m_a2put(made[0], 1, 7), 0);
    ASSERT_EQ(m_a2urdsiz(&after), 0);
    EXPECT_EQ(after, before + 9);
    ASSERT_EQ(m_a2uend(), 0);
}

TEST_F(JournalTest, OneWordWritesAreEntriesOfTheWordFoundWhereverTheWordLies) {
    const int32_t shortOne = create({1, 2, 3});
    const int32_t longOne = create(std::vector<int32_t>(40, 4));   // two cells
    journal();
    ASSERT_EQ(m_a2ustart(), 0);
    const int32_t record = W(10);
    ASSERT_EQ(m_a2put(shortOne, 2, 20), 0);   // in the first cell
    ASSERT_EQ(m_a2put(longOne, 35, 50), 0);   // in the second
    int32_t size = 0;
    ASSERT_EQ(m_a2urdsiz(&size), 0);
    ASSERT_EQ(m_a2put(shortOne, 2, 21), 0);   // the same word again: no entry
    int32_t again = 0;
    ASSERT_EQ(m_a2urdsiz(&again), 0);
    EXPECT_EQ(again, size);
    ASSERT_EQ(m_a2uend(), 0);
    // [write, n + 4, cell, position, n, words read, the words, write, n + 4]
    const std::vector<int32_t> expected = {3, 5, shortOne, 2,  1, 1, 2, 3, 5,   //
                                           3, 5, longOne,  35, 1, 1, 4, 3, 5};
    std::vector<int32_t> entries(expected.size(), -1);
    int32_t got = 0;
    jn::recordSwitch() = 1;
    select(jdb);
    m_a2getn(record, 11, int32_t(entries.size()), entries.data(), &got);
    select(db);
    jn::recordSwitch() = 0;
    EXPECT_EQ(entries, expected);
    ASSERT_EQ(m_a2uundo(), 0);
    EXPECT_EQ(read(shortOne, 3), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(read(longOne, 40), std::vector<int32_t>(40, 4));
    ASSERT_EQ(m_a2uredo(), 0);
    EXPECT_EQ(read(shortOne, 3), (std::vector<int32_t>{1, 21, 3}));
    EXPECT_EQ(read(longOne, 40)[34], 50);
}

// A word written many times in a step has one entry: undo gives back the
// word as the step found it and redo the word as the step left it, however
// its other writes (runs of words, a reopened step, writes made while
// another database was current) fell between.
TEST_F(JournalTest, AWordWrittenAgainInAStepComesBackAsTheStepFoundAndLeftIt) {
    const int32_t a = create({1, 2, 3, 4});
    const int32_t other = openDb("other");
    select(other);
    const int32_t b = create({5});   // not journaled
    select(db);
    journal();
    const auto entries = [] {
        int32_t n = 0;
        EXPECT_EQ(m_a2urdsiz(&n), 0);
        return n;
    };
    ASSERT_EQ(m_a2ustart(), 0);
    ASSERT_EQ(m_a2put(a, 2, 20), 0);
    const int32_t run[3] = {30, 31, 32};
    ASSERT_EQ(m_a2putn(a, 1, 3, run), 0);   // over the word: an entry of its own
    ASSERT_EQ(m_a2put(a, 2, 21), 0);
    ASSERT_EQ(m_a2put(a, 3, 22), 0);
    const int32_t counted = entries();
    ASSERT_EQ(m_a2put(a, 2, 23), 0);
    ASSERT_EQ(m_a2put(a, 3, 24), 0);
    EXPECT_EQ(entries(), counted) << "words with an entry in the step";
    select(other);
    ASSERT_EQ(m_a2put(b, 1, 6), 0);
    select(db);
    ASSERT_EQ(m_a2put(a, 2, 25), 0);
    EXPECT_EQ(entries(), counted + 9) << "a switch forgets which words have entries";
    ASSERT_EQ(m_a2uend(), 0);
    ASSERT_EQ(m_a2uadd(), 0);
    ASSERT_EQ(m_a2put(a, 4, 40), 0);
    ASSERT_EQ(m_a2put(a, 2, 26), 0);
    ASSERT_EQ(m_a2put(a, 4, 41), 0);
    ASSERT_EQ(m_a2uaddend(), 0);
    const std::vector<int32_t> left = {30, 26, 24, 41};
    EXPECT_EQ(read(a, 4), left);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(m_a2uundo(), 0);
        EXPECT_EQ(read(a, 4), (std::vector<int32_t>{1, 2, 3, 4})) << round;
        ASSERT_EQ(m_a2uredo(), 0);
        EXPECT_EQ(read(a, 4), left) << round;
    }
    // The next step counts its own entries afresh.
    ASSERT_EQ(m_a2ustart(), 0);
    const int32_t fresh = entries();
    ASSERT_EQ(m_a2put(a, 2, 27), 0);
    EXPECT_EQ(entries(), fresh + 9);
    ASSERT_EQ(m_a2uend(), 0);
    ASSERT_EQ(m_a2uundo(), 0);
    EXPECT_EQ(read(a, 4), left);
}

TEST_F(JournalTest, AfterImageStepsKeepEveryWriteOfAWord) {
    const int32_t a = create({1, 2});
    journal();
    ASSERT_EQ(jn::a2ustart2(), 0);
    int32_t before = 0, after = 0;
    ASSERT_EQ(m_a2put(a, 2, 20), 0);
    ASSERT_EQ(m_a2urdsiz(&before), 0);
    ASSERT_EQ(m_a2put(a, 2, 21), 0);
    ASSERT_EQ(m_a2urdsiz(&after), 0);
    EXPECT_EQ(after, before + 9);
    ASSERT_EQ(m_a2uend(), 0);
}

TEST_F(JournalTest, CancelRollsBackFreesWhatItCreatedAndLeavesNoStep) {
    journal();
    const int32_t kept = create({1, 2, 3});
    const int32_t doomed = create(std::vector<int32_t>(40, 8));
    ASSERT_EQ(m_a2ustart(), 0);
    ASSERT_EQ(m_a2put(kept, 2, 22), 0);
    ASSERT_EQ(m_a2uend(), 0);
    const int32_t step = W(4);
    const int32_t freeBefore = pool(1, 3);

    ASSERT_EQ(m_a2ustart(), 0);
    const int32_t fresh = create(std::vector<int32_t>(50, 9));
    ASSERT_EQ(m_a2put(kept, 3, 33), 0);
    m_a2fa(doomed);
    EXPECT_EQ(raw(doomed, 2), 0);
    EXPECT_EQ(W(9), 2);
    m_a2ucan();
    EXPECT_EQ(W(2), 0);
    EXPECT_EQ(W(4), step) << "the step before the cancel is current again";
    EXPECT_EQ(W(9), 0);
    EXPECT_EQ(W(15), 0);
    EXPECT_EQ(read(kept, 3), (std::vector<int32_t>{1, 22, 3}));
    EXPECT_EQ(read(doomed, 40), std::vector<int32_t>(40, 8));
    EXPECT_EQ(raw(fresh, 2), 0) << "the record created in the cancelled step looks alive";
    EXPECT_EQ(pool(1, 3), freeBefore + 2) << "its two cells went to the free list";
    // The cancelled step is not in the chain: one undo, then nothing.
    ASSERT_EQ(m_a2uundo(), 0);
    EXPECT_EQ(read(kept, 3), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(m_a2uundo(), -1);
}

// A step whose entries fill many blocks of the reader (tens of thousands of
// words, entries across the blocks' edges) undone and then discarded by a
// new step: every cell its undo parked goes to the free list, once, and the
// records made before it keep their words.
TEST_F(JournalTest, ADiscardedStepOfThousandsOfRecordsFreesEveryCellItParked) {
    journal();
    const int32_t kept = create({4, 5, 6});
    ASSERT_EQ(m_a2ustart(), 0);
    std::vector<int32_t> made;
    for (int32_t k = 0; k < 7000; ++k) made.push_back(create({k + 1}));
    ASSERT_EQ(m_a2uend(), 0);
    ASSERT_EQ(m_a2uundo(), 0);
    for (const int32_t id : {made.front(), made[5461], made.back()}) EXPECT_EQ(raw(id, 2), 0);
    const int32_t parked = W(15), freeBefore = pool(1, 3);
    ASSERT_GE(parked, 7000);

    ASSERT_EQ(m_a2ustart(), 0);
    ASSERT_EQ(m_a2put(kept, 2, 55), 0);
    ASSERT_EQ(m_a2uend(), 0);
    EXPECT_EQ(W(15), 0);
    EXPECT_EQ(pool(1, 3), freeBefore + parked);
    EXPECT_EQ(read(kept, 3), (std::vector<int32_t>{4, 55, 6}));
    EXPECT_EQ(m_a2uredo(), -1);
    ASSERT_EQ(m_a2uundo(), 0);
    EXPECT_EQ(read(kept, 3), (std::vector<int32_t>{4, 5, 6}));
}

// The cells an undone step parked hold no record: freeing them when the
// step is discarded leaves the database's write stamp (what was drawn from
// the database still stands), while the new step's own write moves it.
TEST_F(JournalTest, ADiscardedStepFreesItsCellsWithoutMovingTheWriteStamp) {
    journal();
    const int32_t kept = create({4, 5, 6});
    ASSERT_EQ(m_a2ustart(), 0);
    for (int32_t k = 0; k < 50; ++k) create({k + 1});
    ASSERT_EQ(m_a2uend(), 0);
    ASSERT_EQ(m_a2uundo(), 0);
    const int32_t freeBefore = pool(1, 3);
    const uint64_t undone = a2WriteStamp(db);

    ASSERT_EQ(m_a2ustart(), 0);
    ASSERT_EQ(m_a2uend(), 0);
    EXPECT_GE(pool(1, 3), freeBefore + 50) << "the discarded step's cells were not freed";
    EXPECT_EQ(a2WriteStamp(db), undone);

    ASSERT_EQ(m_a2ustart(), 0);
    ASSERT_EQ(m_a2put(kept, 2, 55), 0);
    ASSERT_EQ(m_a2uend(), 0);
    EXPECT_NE(a2WriteStamp(db), undone);
}

TEST_F(JournalTest, DeletedRecordReadsNotInUseAlsoAfterAnEarlierCancel) {
    journal();
    ASSERT_EQ(m_a2ustart(), 0);
    create({1});
    m_a2ucan();
    const int32_t a = create({4, 5});
    ASSERT_EQ(m_a2ustart(), 0);
    m_a2fa(a);
    ASSERT_EQ(m_a2uend(), 0);
    EXPECT_EQ(raw(a, 2), 0);
    azerr = 0;
    EXPECT_TRUE(read(a, 2).empty());
    EXPECT_EQ(azerr, 3);
}

TEST_F(JournalTest, SaveBracketJoinsTheListsAndSeparatesThemAgain) {
    journal();
    std::vector<int32_t> a;
    for (int i = 0; i < 4; ++i) a.push_back(create({i}));
    // List A: two records deleted; list B: three cells undone.
    ASSERT_EQ(m_a2ustart(), 0);
    m_a2fa(a[0]);
    m_a2fa(a[1]);
    ASSERT_EQ(m_a2uend(), 0);
    ASSERT_EQ(m_a2ustart(), 0);
    create(std::vector<int32_t>(70, 1));
    ASSERT_EQ(m_a2uend(), 0);
    ASSERT_EQ(m_a2uundo(), 0);
    ASSERT_EQ(W(9), 2);
    ASSERT_EQ(W(15), 3);
    const int32_t headA = W(8), headB = W(14);
    ASSERT_EQ(m_a2usav(0), 0);
    EXPECT_EQ(listLength(W(8)), 5) << "one list names every parked cell";
    EXPECT_EQ(a2ulistHead(), W(8));
    ASSERT_EQ(m_a2usav(1), 0);
    EXPECT_EQ(W(8), headA);
    EXPECT_EQ(W(14), headB);
    EXPECT_EQ(listLength(headA), 2);
    EXPECT_EQ(listLength(headB), 3);
    EXPECT_EQ(pool(1, 9), 0);
}

TEST_F(JournalTest, StateFollowsItsDatabaseExceptWhileSuspended) {
    journal();
    const int32_t other = openDb("other");
    select(db);
    ASSERT_EQ(m_a2ustart(), 0);
    select(other);
    EXPECT_EQ(W(1), 0) << "the other database is not journaled";
    EXPECT_EQ(m_a2ustart(), 3);
    select(db);
    EXPECT_EQ(W(1), jdb);
    EXPECT_EQ(W(2), 1);
    jn::recordSwitch() = 1;
    select(other);
    EXPECT_EQ(W(1), jdb) << "a suspended switch keeps the working state";
    select(db);
    jn::recordSwitch() = 0;
    ASSERT_EQ(m_a2uend(), 0);
}

TEST_F(JournalTest, ParkedListOfASavedFileIsFreedWhenJournaledAgain) {
    journal();
    const int32_t a = create(std::vector<int32_t>(40, 3));
    ASSERT_EQ(m_a2ustart(), 0);
    m_a2fa(a);
    ASSERT_EQ(m_a2uend(), 0);
    ASSERT_EQ(m_a2usav(0), 0);
    const int32_t head = W(8);
    ASSERT_EQ(m_a2ucls(2), 0);   // steps go, parked cells stay with the file
    EXPECT_EQ(W(1), 0);
    pool(1, 9) = head;
    const int32_t freeBefore = pool(1, 3);
    ASSERT_EQ(m_a2usvcb(jdb), 0);
    EXPECT_EQ(pool(1, 9), 0);
    EXPECT_EQ(pool(1, 3), freeBefore + 2);
}

// A save keeps the parked cells in the file (with the joined list in pool
// block 1 word 9, for the next journaled open to free): their pages, read
// back after the reopen, are sound, and undo still brings the chain back.
TEST_F(JournalTest, PagesHoldingParkedCellsReadBackSoundAfterASave) {
    journal();
    const std::vector<int32_t> words(200, 3);   // a chain of several cells
    const int32_t gone = create(words);
    const int32_t kept = create({7, 8});
    ASSERT_EQ(m_a2ustart(), 0);
    m_a2fa(gone);
    ASSERT_EQ(m_a2uend(), 0);
    ASSERT_GT(listLength(W(8)), 2);
    ASSERT_EQ(m_a2usav(0), 0);
    int32_t generation = 0;
    ASSERT_EQ(m_a2clos(db, "OVER", nullptr, 0, &generation), 0);
    ASSERT_EQ(m_a2open(db, "M", 0), 0);
    select(db);
    ASSERT_EQ(m_a2usav(1), 0);
    EXPECT_EQ(read(kept, 2), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(m_a2qdmg(db), 0) << "parked chains are no damage";
    ASSERT_EQ(m_a2uundo(), 0);
    EXPECT_EQ(read(gone, 200), words);
    EXPECT_EQ(m_a2qdmg(db), 0);
}

TEST_F(JournalTest, TakingBackAChainThatIsNotParkedStops) {
    journal();
    const int32_t a = create({1, 2});
    ASSERT_EQ(m_a2ustart(), 0);
    m_a2fa(a);
    ASSERT_EQ(m_a2uend(), 0);
    const int32_t marked = 77;
    a2bpnu(a, 2, 1, &marked);
    EXPECT_EXIT(m_a2uundo(), ::testing::ExitedWithCode(1), "a2ura   1");
}

// Key-file layer stand-in: an id table of two ids, a log of what it is given.
struct FakeKeys {
    static inline std::vector<int32_t> table{5, 6, 7, 8};
    static inline int32_t used = 2;
    static inline bool failSnap = false;
    static inline std::vector<std::vector<int32_t>> applied;
    static bool snap(std::vector<int32_t>& t, int32_t* u) {
        if (failSnap) return false;
        t = table;
        *u = used;
        return true;
    }
    static void apply(int32_t kind, const int32_t* d, int32_t n, int32_t direction) {
        std::vector<int32_t> e{kind, direction};
        e.insert(e.end(), d, d + n);
        applied.push_back(e);
    }
};

TEST_F(JournalTest, KeyFileChangesAndSnapshotsReachTheKeyLayerInReplayOrder) {
    journal();
    jn::setKeyFileHooks({FakeKeys::snap, FakeKeys::apply, nullptr, nullptr});
    FakeKeys::applied.clear();
    EXPECT_EQ(jn::a2urkey(3, 10, 20, 30), 0) << "nothing recorded outside a step";
    ASSERT_EQ(m_a2ustart(), 0);
    FakeKeys::table = {5, 6, 7, 8, 9, 10};   // the table grows inside the step
    FakeKeys::used = 3;
    ASSERT_EQ(jn::a2urkey(3, 10, 20, 30), 0);
    int32_t size = 0;
    m_a2urdsiz(&size);
    EXPECT_EQ(size, 8);
    ASSERT_EQ(m_a2uend(), 0);
    EXPECT_EQ(W(5), 10 + 8 + 9) << "closing entry of the snapshot taken at the start";
    ASSERT_EQ(m_a2uundo(), 0);
    const std::vector<std::vector<int32_t>> expected = {
        {23, 1, 3, 10, 20, 30},
        {24, 1, 2, 5, 6, 7, 8},
    };
    EXPECT_EQ(FakeKeys::applied, expected);
    EXPECT_EQ(W(4), -W(10));
    // The entry grew to hold the larger table taken at the undo.
    const int32_t step = W(10);
    select(jdb);
    const std::vector<int32_t> tail = read(step, 10 + 8 + 11);
    select(db);
    EXPECT_EQ(std::vector<int32_t>(tail.begin() + 18, tail.end()),
              (std::vector<int32_t>{24, 7, 3, 5, 6, 7, 8, 9, 10, 24, 7}));
    FakeKeys::applied.clear();
    ASSERT_EQ(m_a2uredo(), 0);
    EXPECT_EQ(FakeKeys::applied.back(), (std::vector<int32_t>{24, -1, 3, 5, 6, 7, 8, 9, 10}));
    FakeKeys::failSnap = true;
    azerr = 0;
    EXPECT_EQ(m_a2uundo(), 4);
    EXPECT_EQ(azerr, 4);
    FakeKeys::failSnap = false;
    EXPECT_GT(W(4), 0) << "a failed snapshot replays nothing and keeps the step";
}

}  // namespace
}  // namespace journaltest

namespace journaltest {
namespace {

TEST_F(JournalTest, ClearingFreesParkedCellsAndStepsAsAsked) {
    struct Case {
        int32_t flags;
        bool listsFreed, stepsFreed;
    };
    const Case cases[] = {{1, true, false}, {2, false, true}, {3, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        journal();
        const int32_t a = create(std::vector<int32_t>(40, 1));
        ASSERT_EQ(m_a2ustart(), 0);
        m_a2fa(a);
        ASSERT_EQ(m_a2uend(), 0);
        const int32_t step = W(4), root = W(3);
        const int32_t freeBefore = pool(1, 3);
        ASSERT_EQ(m_a2uclr(c.flags), 0);
        EXPECT_EQ(W(4), 0);
        EXPECT_EQ(m_a2uundo(), -1);
        EXPECT_EQ(W(9), c.listsFreed ? 0 : 2);
        EXPECT_EQ(pool(1, 3), freeBefore + (c.listsFreed ? 2 : 0));
        select(jdb);
        EXPECT_EQ(raw(step, 2) == 0, c.stepsFreed);
        select(db);
        ASSERT_EQ(m_a2ucls(c.flags ^ 3), 0);
        EXPECT_EQ(W(1), 0);
        EXPECT_EQ(W(8), 0);
        select(jdb);
        EXPECT_EQ(raw(root, 2), 0) << "the journal root is freed";
        EXPECT_EQ(raw(step, 2), 0);
        select(db);
        EXPECT_EQ(pool(1, 3), freeBefore + 2);
    }
}

TEST_F(JournalTest, EndingJournalingWithAStepOpenKeepsItsChanges) {
    journal();
    const int32_t a = create({1, 2});
    ASSERT_EQ(m_a2ustart(), 0);
    ASSERT_EQ(m_a2put(a, 1, 10), 0);
    const int32_t open = W(10);
    ASSERT_EQ(m_a2ucls(3), 0);
    EXPECT_EQ(read(a, 2), (std::vector<int32_t>{10, 2}));
    select(jdb);
    EXPECT_EQ(raw(open, 2), 0) << "the open step's record is freed";
    select(db);
    EXPECT_EQ(m_a2uundo(), 0) << "not journaled any more";
    EXPECT_EQ(m_a2usvcb(jdb), 0);
}

}  // namespace
}  // namespace journaltest

namespace journaltest {
namespace {

TEST_F(JournalTest, MovedStateFollowsTheTargetDatabase) {
    const int32_t target = openDb("target");
    const int32_t other = openDb("other");
    struct Case {
        int32_t currentDuringMove;
    };
    const Case cases[] = {{0}, {1}, {2}};   // the source, the target, another database
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currentDuringMove);
        select(db);
        journal();
        ASSERT_EQ(m_a2ustart(), 0);
        const int32_t ids[] = {db, target, other};
        select(ids[c.currentDuringMove]);
        a2umove(db, target);
        select(target);
        EXPECT_EQ(W(1), jdb);
        EXPECT_EQ(W(2), 1);
        ASSERT_EQ(m_a2uend(), 0);
        select(db);
        EXPECT_EQ(W(1), 0) << "the source keeps no state";
        select(target);
        ASSERT_EQ(m_a2ucls(3), 0);
    }
}

// Members of a set deleted in one step, leaving the set's chain together
// (m_a4dsn): undo gives the chain and every member back as they were, redo
// the state the step left.
TEST_F(JournalTest, MembersLeavingTheirSetTogetherComeBackWithTheChainWhole)
{
    const int32_t set = create({10000002, 36, 36});
    std::vector<int32_t> members(12);
    for (int32_t& m : members) ASSERT_EQ(m_a4ci(set, &m), 0);
    const auto snapshot = [&] {
        std::vector<std::vector<int32_t>> out{chain(set)};
        for (const int32_t m : members) out.push_back(chain(m));
        return out;
    };
    const auto before = snapshot();
    journal();
    ASSERT_EQ(m_a2ustart(), 0);
    const std::vector<int32_t> gone = {members[0], members[3], members[4], members[5], members[11], members[7]};
    ASSERT_EQ(m_a4dsn(gone.data(), int32_t(gone.size())), 0);
    const auto after = snapshot();
    EXPECT_NE(after, before);
    for (const int32_t m : gone) m_a4finf(m);
    ASSERT_EQ(m_a2uend(), 0);
    ASSERT_EQ(m_a2uundo(), 0);
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(m_a2uredo(), 0);
    EXPECT_EQ(chain(set), after[0]);
    for (size_t i = 0; i < members.size(); ++i) {
        const bool deleted = std::find(gone.begin(), gone.end(), members[i]) != gone.end();
        if (deleted) EXPECT_EQ(m_a4vc(members[i]), 0) << i;
        else EXPECT_EQ(chain(members[i]), after[i + 1]) << i;
    }
}

}  // namespace
}  // namespace journaltest
