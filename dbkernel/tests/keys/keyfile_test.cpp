// Key files: persistence across close and reopen, the 50-block cache with
// swap records, database selection, write-back rules, the stored-count repair,
// re-positioning by stamp, the table queries, and a seeded random sequence
// over more key files than the cache holds, checked against std::map.
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "keys_fixture.h"

namespace keystest {
namespace {

class KeyFile : public KeysTest {
protected:
    int32_t makeRecord() {
        int32_t rec = 0;
        EXPECT_EQ(m_a4ckcb(&rec), 0);
        return rec;
    }
    // An int32 key file of entries [key, a, b].
    int32_t openNew(int32_t* rec, const char* mode = "OUTIN") {
        *rec = makeRecord();
        int32_t id = 0;
        EXPECT_EQ(m_k4open(&id, *rec, 0, 0, 0, "DIRECT", mode, 1, 1, 3, 9), 0);
        return id;
    }
    static int32_t reopenId(int32_t rec, const char* mode = "INOUT") {
        int32_t id = 0;
        EXPECT_EQ(m_k4open(&id, rec, 0, 0, 0, "DIRECT", mode, 0, 0, 0, 0), 0);
        return id;
    }
    static int32_t put(int32_t id, int32_t key, int32_t a, const char* d = "TO") {
        int32_t e[3] = {0, a, -a};
        return m_k4fput(id, &key, 1, e, d);
    }
    static int32_t get(int32_t id, int32_t key, int32_t* a) {
        int32_t e[3] = {0, 0, 0};
        const int32_t r = m_k4fget(id, &key, 1, e);
        *a = e[1];
        return r;
    }
};

TEST_F(KeyFile, EntriesSurviveCloseAndReopen)
{
    Db& d = openDb("kf");
    int32_t rec = 0;
    const int32_t id = openNew(&rec);
    for (int32_t k = 0; k < 300; ++k) ASSERT_EQ(put(id, (k * 37) % 300, k), 0);
    m_k4clos(id);
    EXPECT_EQ(m_a4gd(rec, 1), 16);
    EXPECT_EQ(m_a4gd(rec, 16), 300);
    reopen(d);
    m_k4init();
    const int32_t again = reopenId(rec);
    EXPECT_EQ(again, 1);
    int32_t count = 0, kw = 0, kt = 0, el = 0;
    EXPECT_EQ(m_k4qrn(again, &count), 300);
    EXPECT_EQ(m_k4qsiz(again, &kw, &kt, &el), 3);
    EXPECT_EQ(kw, 1);
    EXPECT_EQ(kt, 1);
    for (int32_t k = 0; k < 300; ++k) {
        int32_t a = -1;
        ASSERT_EQ(get(again, (k * 37) % 300, &a), 0);
        EXPECT_EQ(a, k);
    }
    EXPECT_EQ(m_k4kchk(again), 0);
    EXPECT_EQ(m_k4nchk(again, 0), 0);
}

TEST_F(KeyFile, FiftyFirstOpenSwapsOutTheOldestBlock)
{
    openDb("many");
    std::vector<int32_t> ids, recs;
    for (int32_t i = 0; i < 51; ++i) {
        int32_t rec = 0;
        ids.push_back(openNew(&rec));
        recs.push_back(rec);
        ASSERT_EQ(put(ids.back(), i, 100 + i), 0);
    }
    // Key file 1 went out to a swap record; using it brings it back and key
    // file 2 (the next oldest) goes out in its place.
    int32_t counter = 0;
    m_k4qst(ids[0], &counter);
    EXPECT_EQ(counter, 2);   // opened, one put
    int32_t cell = 0;
    ASSERT_EQ(m_k4kin(ids[0], &cell), 0);
    EXPECT_GT(cell, 0);
    for (int32_t round = 0; round < 3; ++round) {
        for (int32_t i = 0; i < 51; ++i) {
            int32_t a = 0;
            ASSERT_EQ(get(ids[size_t(i)], i, &a), 0);
            EXPECT_EQ(a, 100 + i);
        }
    }
    m_k4qst(ids[0], &counter);
    EXPECT_EQ(counter, 5);
    // Swap records are gone once every file is closed: the records made after
    // the key files' own are all freed again.
    const int32_t before = m_a2qpcn();
    for (int32_t id : ids) m_k4clos(id);
    int32_t probe = 0;
    ASSERT_EQ(m_a4cwk(&probe), 0);
    EXPECT_LE(probe, before);
    for (int32_t i = 0; i < 51; ++i) EXPECT_EQ(m_a4gd(recs[size_t(i)], 16), 1);
}

TEST_F(KeyFile, CallsGiveTheCallersDatabaseBack)
{
    const int32_t a = openDb("a").id;
    int32_t rec = 0;
    const int32_t id = openNew(&rec);
    const int32_t b = openDb("b").id;
    ASSERT_EQ(current(), b);
    ASSERT_EQ(put(id, 1, 11), 0);
    EXPECT_EQ(current(), b);
    int32_t v = 0;
    ASSERT_EQ(get(id, 1, &v), 0);
    EXPECT_EQ(v, 11);
    EXPECT_EQ(get(id, 2, &v), 11);
    EXPECT_EQ(azerr, 11);
    EXPECT_EQ(current(), b);
    int32_t database = 0, record = 0;
    EXPECT_EQ(m_k4qkcb(id, &database, &record), rec);
    EXPECT_EQ(database, a);
    m_k4clos(id);
    EXPECT_EQ(current(), b);
    select(a);
    EXPECT_EQ(m_a4gd(rec, 16), 1);
}

TEST_F(KeyFile, WriteBackOnlyWhenTheRootOrCountMoved)
{
    openDb("wb");
    int32_t rec = 0;
    m_k4clos(openNew(&rec));
    struct Case {
        bool change;
        int32_t word1;   // data word 1 after the close: 99 untouched, 16 written
    };
    for (const Case c : {Case{false, 99}, Case{true, 16}}) {
        m_a4pd(rec, 1, 99);
        const int32_t id = reopenId(rec);
        int32_t v = 0;
        EXPECT_EQ(get(id, 1, &v), 11);
        if (c.change) {
            ASSERT_EQ(put(id, 1, 1), 0);
        }
        m_k4clos(id);
        EXPECT_EQ(m_a4gd(rec, 1), c.word1) << c.change;
    }
}

TEST_F(KeyFile, WrongStoredCountIsRepairedAtOpen)
{
    openDb("count");
    std::string text;
    kvsys::setDebugSink([&](std::string_view t) { text += t; });
    int32_t rec = 0;
    const int32_t id = openNew(&rec);
    for (int32_t k = 1; k <= 5; ++k) ASSERT_EQ(put(id, k, k), 0);
    m_k4clos(id);
    EXPECT_EQ(text.find("KEY ERROR !!!"), std::string::npos);
    m_a4pd(rec, 16, 9);
    const int32_t again = reopenId(rec);
    int32_t count = 0;
    EXPECT_EQ(m_k4qrn(again, &count), 5);
    EXPECT_NE(text.find("KEY ERROR !!!"), std::string::npos);
    m_a4pd(rec, 16, 9);
    int32_t id2 = 0;
    EXPECT_EQ(m_k4nchk(again, 0), 0);
    m_k4clos(again);
    id2 = reopenId(rec);
    EXPECT_EQ(m_k4qrn(id2, &count), 5);
}

// A key file of 200 entries [k, k, -k] in nodes of one cell (9 entries), so
// that the tree has several levels; closed, its control-block record kept.
class DamagedKeyFile : public KeyFile {
protected:
    int32_t build() {
        int32_t rec = makeRecord();
        int32_t id = 0;
        EXPECT_EQ(m_k4open(&id, rec, 0, 0, 0, "DIRECT", "OUTIN", 1, 1, 3, 27), 0);
        for (int32_t k = 1; k <= 200; ++k) EXPECT_EQ(put(id, k, k), 0);
        m_k4clos(id);
        return rec;
    }
    static std::vector<int32_t> stored(int32_t rec) {
        std::vector<int32_t> words(16);
        int32_t got = 0;
        m_a4gdn(rec, 1, 16, words.data(), &got);
        return words;
    }
    static int32_t word(int32_t node, int32_t k) {
        int32_t v = 0, got = 0;
        m_a2get(node, k, &v, &got);
        return v;
    }
    // Node words are the data words of the node's one cell.
    static void setWord(int32_t node, int32_t k, int32_t value) { ASSERT_EQ(m_a2put(node, k, value), 0); }
};

// Stored words that the tree code would take for sizes, counts or cells are
// checked at open; the open fails with its status and writes nothing back.
TEST_F(DamagedKeyFile, StoredWordsThatDoNotFitAreRefusedAtOpen)
{
    openDb("stored");
    const int32_t rec = build();
    const std::vector<int32_t> good = stored(rec);
    ASSERT_NE(good[13], 0);
    struct Case {
        const char* name;
        int32_t word;   // 1-based word of the stored block
        int32_t value;
        int32_t status;
    };
    const Case cases[] = {
        {"root is the control-block record", 14, rec, 11},
        {"root beyond the cells", 14, 1000000, 11},
        {"root negative", 14, -5, 11},
        {"root 0 with 200 entries", 14, 0, 11},
        {"entry count negative", 16, -1, 11},
        {"node size 100000", 9, 99999, 8},
        {"node size not a multiple of the entry", 9, 28, 8},
        {"key length 0", 6, 0, 5},
        {"key length 5000", 6, 5000, 7},
        {"entry length -3", 7, -3, 7},
        {"entry length 200", 7, 200, 10},
        {"key type 9", 5, 9, 6},
        {"data words per cell not the database's", 8, 29, 8},
        {"height limit beyond the block", 15, 9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_a4pdn(rec, 1, 16, good.data());
        m_a4pd(rec, c.word, c.value);
        const std::vector<int32_t> damaged = stored(rec);
        int32_t id = 0;
        azerr = 0;
        EXPECT_EQ(m_k4open(&id, rec, 0, 0, 0, "DIRECT", "INOUT", 0, 0, 0, 0), c.status);
        EXPECT_EQ(azerr, c.status);
        EXPECT_EQ(stored(rec), damaged);   // not repaired, not written back
    }
    m_a4pdn(rec, 1, 16, good.data());
    const int32_t id = reopenId(rec);
    int32_t count = 0, v = 0;
    EXPECT_EQ(m_k4qrn(id, &count), 200);
    EXPECT_EQ(get(id, 123, &v), 0);
    EXPECT_EQ(v, 123);
}

// The nodes a stored root leads to are checked too: levels, counts, the
// children each level names and the keys that name them, and key order.
TEST_F(DamagedKeyFile, TreesThatDoNotHoldTogetherAreRefusedAtOpen)
{
    openDb("tree");
    struct Case {
        const char* name;
        std::function<void(int32_t root, int32_t firstChild, int32_t secondChild)> damage;
    };
    const Case cases[] = {
        {"root's level word 0", [](int32_t root, int32_t, int32_t) { setWord(root, 2, 0); }},
        {"child's level word wrong", [](int32_t, int32_t first, int32_t) { setWord(first, 2, 7); }},
        {"used words not whole entries", [](int32_t, int32_t first, int32_t) { setWord(first, 1, 5); }},
        {"used words beyond the node", [](int32_t, int32_t first, int32_t) { setWord(first, 1, 40); }},
        {"second entry names the first child", [](int32_t root, int32_t first, int32_t) { setWord(root, 6, first); }},
        {"entry names the control-block record", [](int32_t root, int32_t, int32_t) { setWord(root, 4, 1); }},
        {"key naming a child is not its first key", [](int32_t root, int32_t, int32_t) { setWord(root, 5, -7); }},
        {"keys out of order", [](int32_t, int32_t first, int32_t) { setWord(first, 6, 100000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t rec = build();
        const std::vector<int32_t> before = stored(rec);
        const int32_t root = before[13];
        ASSERT_GE(word(root, 2), 2);   // at least two levels
        c.damage(root, word(root, 4), word(root, 6));
        int32_t id = 0;
        EXPECT_EQ(m_k4open(&id, rec, 0, 0, 0, "DIRECT", "INOUT", 0, 0, 0, 0), 11);
        EXPECT_EQ(stored(rec), before);
    }
}

TEST_F(KeyFile, RepositioningByStampAndKey)
{
    openDb("kpos");
    int32_t rec = 0;
    const int32_t id = openNew(&rec);
    for (int32_t a = 1; a <= 4; ++a) ASSERT_EQ(put(id, 5, a, "INTO"), 0);
    ASSERT_EQ(put(id, 7, 9), 0);
    int32_t v = 0;
    ASSERT_EQ(get(id, 7, &v), 0);   // the cursor is now at the end
    int32_t stamp = 0;
    m_k4qst(id, &stamp);
    const int32_t five = 5;
    m_k4kpos(id, &five, 2, stamp);
    int32_t e[3];
    EXPECT_EQ(m_k4fget(id, nullptr, 0, e), 9);   // nothing was done
    struct Case { int32_t key, n, status, a; };
    const Case cases[] = {{5, 0, 0, 1}, {5, 2, 0, 3}, {5, 3, 0, 4}, {5, 10, 0, 9}, {6, 0, 0, 9}, {8, 0, 9, 0}};
    for (const Case& c : cases) {
        m_k4kpos(id, &c.key, c.n, -1);
        e[1] = 0;
        EXPECT_EQ(m_k4fget(id, nullptr, 0, e), c.status) << c.key << " " << c.n;
        EXPECT_EQ(e[1], c.a) << c.key << " " << c.n;
    }
}

// The change stamp moves with every change of the entries and with each
// open (an id handed out again included), never with a read, a move of the
// cursor or a swap of the block; a closed id has none.
TEST_F(KeyFile, TheChangeStampMovesWithChangesOnly)
{
    openDb("chg");
    int32_t rec = 0;
    const int32_t id = openNew(&rec);
    std::vector<uint64_t> seen{m_k4qchg(id)};
    EXPECT_GT(seen.back(), 0u);
    const auto same = [&](const char* what) { EXPECT_EQ(m_k4qchg(id), seen.back()) << what; };
    const auto moved = [&](const char* what) {
        const uint64_t now = m_k4qchg(id);
        EXPECT_GT(now, seen.back()) << what;
        seen.push_back(now);
    };
    ASSERT_EQ(put(id, 5, 1), 0);
    moved("put");
    int32_t a = 0, moves = 0, count = 0, e[3] = {};
    ASSERT_EQ(get(id, 5, &a), 0);
    m_k4fget(id, nullptr, 0, e);
    m_k4spos(id);
    m_k4pos(id, 1, &moves);
    m_k4qrn(id, &count);
    same("reads and moves");
    int32_t cell = 0;
    ASSERT_EQ(m_k4kout(&cell), 0);  // the block swapped out, then in again
    ASSERT_EQ(get(id, 5, &a), 0);
    same("a swap");
    ASSERT_NE(put(id, 5, 1), 0);  // refused ("TO"), the key is there
    moved("a refused put");
    ASSERT_EQ(get(id, 5, &a), 0);
    int32_t again[3] = {5, 7, -7};
    ASSERT_EQ(m_k4cput(id, again), 0);
    moved("cput");
    const int32_t five = 5;
    ASSERT_EQ(m_k4fdel(id, &five, 1, e), 0);
    moved("del");
    const int32_t sorted[6] = {1, 0, 0, 2, 0, 0};
    ASSERT_EQ(m_k4fill(id, sorted, 2), 0);
    moved("fill");
    m_k4adel(id);
    moved("adel");
    m_k4clos(id);
    EXPECT_EQ(m_k4qchg(id), 0u);
    const int32_t reopened = reopenId(rec);
    EXPECT_EQ(reopened, id);
    EXPECT_GT(m_k4qchg(reopened), seen.back());
    EXPECT_EQ(m_k4qchg(0), 0u);
    EXPECT_EQ(m_k4qchg(99), 0u);
}

TEST_F(KeyFile, WriteAllWithFreeKeepsUnchangedFilesOpen)
{
    const int32_t db = openDb("w2").id;
    int32_t r1 = 0, r2 = 0;
    const int32_t changed = openNew(&r1);
    m_k4clos(openNew(&r2));
    const int32_t unchanged = reopenId(r2);
    ASSERT_EQ(put(changed, 1, 1), 0);
    m_k4writ2(db, 1);
    int32_t id = 0;
    EXPECT_EQ(m_k4qkid(db, r1, &id), 2);   // none; two ids handed out
    EXPECT_EQ(id, 0);
    EXPECT_EQ(m_k4qkid(db, r2, &id), unchanged);
    EXPECT_EQ(m_a4gd(r1, 16), 1);
    EXPECT_EQ(m_k4cvcb(db, 777), 2);
    int32_t database = 0, record = 0;
    m_k4qkcb(unchanged, &database, &record);
    EXPECT_EQ(database, 777);
    m_k4cvcb(777, db);
    m_k4term(db);
    EXPECT_EQ(m_k4qkid(db, r2, &id), 2);
    EXPECT_EQ(id, 0);
}

TEST_F(KeyFile, FailedOpenKeepsNothing)
{
    openDb("fail");
    const int32_t rec = makeRecord();
    int32_t id = 0;
    const struct { const char* mode; int32_t E; int32_t code; } cases[] = {
        {"BAD", 3, 4}, {"OUT", 1, 7}, {"OUT", 3, 0}};
    for (const auto& c : cases) {
        azerr = 0;
        EXPECT_EQ(m_k4open(&id, rec, 0, 0, 0, "DIRECT", c.mode, 1, 1, c.E, 3 * c.E), c.code);
    }
    EXPECT_EQ(id, 1);   // the failed opens gave their id back
}

TEST_F(KeyFile, ReleaseWithoutWritingAndExplicitSwaps)
{
    const int32_t a = openDb("rel-a").id;
    int32_t ra = 0, rb = 0, rc = 0;
    const int32_t ia = openNew(&ra);
    const int32_t ib = openNew(&rb);
    const int32_t b = openDb("rel-b").id;
    const int32_t ic = openNew(&rc);
    for (int32_t id : {ia, ib, ic}) ASSERT_EQ(put(id, 1, 1), 0);

    // An explicit eviction takes the block loaded first; a reload brings it back.
    int32_t cell = 0;
    ASSERT_EQ(m_k4kout(&cell), 0);
    EXPECT_EQ(cell, 1);   // slot 1 held key file ia
    int32_t v = 0;
    ASSERT_EQ(get(ia, 1, &v), 0);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(current(), b);

    // Re-reading the stored words forgets the count not yet written back.
    m_k4writ(b);
    ASSERT_EQ(put(ic, 2, 2), 0);
    int32_t count = 0;
    EXPECT_EQ(m_k4qrn(ic, &count), 2);
    EXPECT_EQ(m_k4kin0(ic), 0);
    EXPECT_EQ(m_k4qrn(ic, &count), 1);

    // Releasing a database's key files writes nothing.
    m_k4free(a);
    int32_t id = 0;
    EXPECT_EQ(m_k4qkid(a, ra, &id), 3);
    EXPECT_EQ(id, 0);
    select(a);
    EXPECT_EQ(m_a4gd(ra, 16), 0);
    EXPECT_EQ(m_a4gd(rb, 16), 0);
    EXPECT_EQ(m_k4qkid(b, rc, &id), ic);
    m_k4free0(ic);
    EXPECT_EQ(m_k4qkid(b, rc, &id), 3);
    EXPECT_EQ(current(), a);

    // Ids come back last freed first.
    int32_t again = 0;
    ASSERT_EQ(m_k4open(&again, ra, 0, 0, 0, "DIRECT", "OUTIN", 1, 1, 3, 9), 0);
    EXPECT_EQ(again, ic);
    m_k4term(0);
    EXPECT_EQ(m_a4gd(ra, 1), 16);
    ASSERT_EQ(m_k4open(&again, ra, 0, 0, 0, "DIRECT", "INOUT", 0, 0, 0, 0), 0);
    EXPECT_EQ(again, 1);
}

using KeyFileDeath = KeyFile;

TEST_F(KeyFileDeath, ClosedOrUnknownIdsStopTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    openDb("dead");
    int32_t rec = 0;
    const int32_t id = openNew(&rec);
    m_k4clos(id);
    m_k4clos(id);   // a second close does nothing
    int32_t e[3];
    EXPECT_DEATH(m_k4fget(id, nullptr, 0, e), "k4fget");
    EXPECT_DEATH(m_k4fput(7, nullptr, 1, e, "TO"), "k4fput");
    EXPECT_EQ(m_k4nchk(id, 0), 2);
    EXPECT_EQ(m_k4nchk(9, 0), 1);
}

TEST_F(KeyFile, RandomSequenceOverManyFilesAgreesWithMaps)
{
    Db& d = openDb("rand");
    constexpr int32_t kFiles = 60;
    std::vector<int32_t> ids, recs;
    std::vector<std::map<int32_t, int32_t>> model(kFiles);
    for (int32_t i = 0; i < kFiles; ++i) {
        int32_t rec = 0;
        ids.push_back(openNew(&rec));
        recs.push_back(rec);
    }
    std::mt19937 rng(20261216);
    for (int32_t step = 0; step < 20000; ++step) {
        const int32_t f = int32_t(rng() % kFiles);
        auto& m = model[size_t(f)];
        const int32_t key = int32_t(rng() % 200), a = int32_t(rng() % 1000);
        int32_t e[3] = {0, a, -a};
        const auto it = m.find(key);
        switch (rng() % 3) {
        case 0:
            ASSERT_EQ(m_k4fput(ids[size_t(f)], &key, 1, e, "OVER"), 0);
            m[key] = a;
            break;
        case 1:
            ASSERT_EQ(m_k4fdel(ids[size_t(f)], &key, 1, e), it == m.end() ? 11 : 0);
            if (it != m.end()) m.erase(it);
            break;
        default:
            ASSERT_EQ(m_k4fget(ids[size_t(f)], &key, 1, e), it == m.end() ? 11 : 0);
            if (it != m.end()) {
                ASSERT_EQ(e[1], it->second);
            }
        }
    }
    for (int32_t id : ids) m_k4clos(id);
    reopen(d);
    m_k4init();
    for (int32_t i = 0; i < kFiles; ++i) {
        const int32_t id = reopenId(recs[size_t(i)], "IN");
        int32_t count = 0;
        ASSERT_EQ(m_k4qrn(id, &count), int32_t(model[size_t(i)].size()));
        ASSERT_EQ(m_k4spos(id), model[size_t(i)].empty() ? 1 : 0);
        for (const auto& [key, a] : model[size_t(i)]) {
            int32_t e[3];
            ASSERT_EQ(m_k4fget(id, nullptr, 0, e), 0);
            ASSERT_EQ(e[0], key);
            ASSERT_EQ(e[1], a);
        }
        m_k4clos(id);
    }
}

}  // namespace
}  // namespace keystest
