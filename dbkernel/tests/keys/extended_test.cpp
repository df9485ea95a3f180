// Extended key files over the three storages, and name indexes in memory and
// in a database. Record names come from a table in this test (the record
// layer's name reader is replaced here), so that names can be chosen freely.
#include <map>

#include "hlwa4/area.h"
#include "hlwa4/keylist.h"
#include "hlwa4/nameindex.h"
#include "keys/names.h"
#include "keys_fixture.h"

namespace {
// Shared by the replaced name reader and the tests. A function-local static is built on first use,
// so a call of the reader before a test has touched the table still finds a valid map.
std::map<int32_t, std::string>& recordNames()
{
    static std::map<int32_t, std::string> names;
    return names;
}
}  // namespace

// A record missing from the table yields an empty name of length 0 and still status 0. A longer
// name is cut to max bytes, and no terminating zero is written, so callers must go by length.
extern "C" __attribute__((visibility("default"))) int32_t m_a5gnam2(int32_t record, char* buffer,
                                                                   int32_t max, int32_t* length)
{
    const auto it = recordNames().find(record);
    const std::string name = it == recordNames().end() ? std::string() : it->second;
    *length = std::min<int32_t>(max, int32_t(name.size()));
    std::memcpy(buffer, name.data(), size_t(*length));
    return 0;
}

namespace keystest {
namespace {

enum class Storage { OwnArea, CallerArea, Database };

// The fixture opens a database for the tests that need one and empties the name table, since that
// table is static and would carry names from one test into the next.
class Extended : public KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        openDb("ext");
        recordNames().clear();
    }
    void TearDown() override {
        // The extended handles are ended before the base tear-down. Several tests return with
        // handles still open, and HandleStatesAreChecked relies on numbering that starts at 0
        // again.
        m_k4xend();
        KeysTest::TearDown();
    }
    // Takes a handle from init to opened. It checks with EXPECT because gtest's ASSERT macros
    // return without a value and so cannot stand in a function returning int32_t.
    int32_t make(Storage s, int32_t keyType = 1, int32_t keyLength = 1, int32_t data = 1) {
        int32_t h = -1;
        EXPECT_EQ(m_k4xinit(s == Storage::Database ? 0 : 1, keyType, keyLength, data, &h), 0);
        // The caller's area has to be set between init and open. After the open the same call is
        // refused with 2.
        if (s == Storage::CallerArea) {
            EXPECT_EQ(m_k4xsetA0adr(h, desc, area.data()), 0);
        }
        EXPECT_EQ(m_k4xopen(h), 0);
        return h;
    }
    // The list works directly in this descriptor, which is why tests can watch desc[1] + desc[2]
    // shrink as cells are taken. desc[0] * desc[3] = 400 * 12 = 4800 words must agree with the
    // size of area below.
    int32_t desc[8] = {400, 400, 0, 12, 2, 1, 0, 1};
    std::vector<int32_t> area = std::vector<int32_t>(400 * 12, 0);
};

TEST_F(Extended, SameCallsOverEveryStorage)
{
    for (Storage s : {Storage::OwnArea, Storage::CallerArea, Storage::Database}) {
        const int32_t h = make(s);
        // Keys go in from 20 down to 1, so each put lands in front of what is already stored.
        for (int32_t k = 20; k >= 1; --k) {
            int32_t e[2] = {0, k * 10};
            ASSERT_EQ(m_k4xfput(h, &k, 1, e, "TO"), 0);
        }
        int32_t k = 7, e[2] = {0, 0};
        // Key 7 is present, so TO refuses with 8. The entry passed here has data 0, and the get
        // below still sees 70, which shows the refused put wrote nothing.
        EXPECT_EQ(m_k4xfput(h, &k, 1, e, "TO"), 8);
        EXPECT_EQ(m_k4xfput(h, &k, 1, e, "ONTO"), 3);   // not one of the passed statuses
        ASSERT_EQ(m_k4xfget(h, &k, 1, e), 0);
        EXPECT_EQ(e[1], 70);
        ASSERT_EQ(m_k4xfdel(h, &k, 1, e), 0);
        EXPECT_EQ(m_k4xfget(h, &k, 1, e), 11);
        // Key 20 is the greatest, so the read without a key that follows has no entry left and
        // gives the end status 9. A negative key length is an error, 3, and not another way to ask
        // for the next entry.
        k = 20;
        ASSERT_EQ(m_k4xfget(h, &k, 1, e), 0);
        EXPECT_EQ(m_k4xfget(h, nullptr, 0, e), 9);
        EXPECT_EQ(m_k4xfget(h, nullptr, -1, e), 3);
        EXPECT_EQ(m_k4xclos(h, "DEL"), 0);
        // A closed handle is no longer in use, hence 2 and not the 11 of a missing key.
        EXPECT_EQ(m_k4xfget(h, &k, 1, e), 2);
    }
    EXPECT_EQ(desc[1] + desc[2], 400);   // DEL gave the caller's cells back
}

TEST_F(Extended, HandleStatesAreChecked)
{
    int32_t memory = 0, db = 0, e[2] = {0, 0}, k = 1, id = 0, rec = 0;
    int32_t *d = nullptr, *a = nullptr;
    ASSERT_EQ(m_k4xinit(1, 1, 1, 1, &memory), 0);
    ASSERT_EQ(m_k4xinit(0, 1, 1, 1, &db), 0);
    // Handles are numbered from 0 in the order of the init calls, whichever storage they are for.
    EXPECT_EQ(memory, 0);
    EXPECT_EQ(db, 1);
    // Setters belong to one storage each: a record is refused for a memory handle, and an area for
    // a database handle.
    EXPECT_EQ(m_k4xsetKcbinf(memory, 5), 2);
    EXPECT_EQ(m_k4xsetA0adr(db, desc, area.data()), 2);
    EXPECT_EQ(m_k4xfput(memory, &k, 1, e, "TO"), 2);   // not opened
    // The key file id exists only once the handle is open. The same call succeeds after the open
    // below.
    EXPECT_EQ(m_k4xgetK4id(db, &id), 2);
    ASSERT_EQ(m_k4xopen(memory), 0);
    EXPECT_EQ(m_k4xopen(memory), 2);
    EXPECT_EQ(m_k4xsetA0adr(memory, desc, area.data()), 2);
    ASSERT_EQ(m_k4xgetA0adr(memory, &d, &a), 0);
    EXPECT_EQ(d[4], 2);
    EXPECT_EQ(d[0], 1000);
    // In numbers: (20 + 2) / 3 is 7.33, rounded up to 8, plus 2 gives 10 words per cell.
    EXPECT_EQ(d[3], 10);   // ceil((10 * 2 + 2) / 3) + 2
    ASSERT_EQ(m_k4xopen(db), 0);
    ASSERT_EQ(m_k4xgetK4id(db, &id), 0);
    ASSERT_EQ(m_k4xgetKcbinf(db, &rec), 0);
    int32_t database = 0, record = 0;
    // The record reached through the key file id must be the one the handle reports.
    EXPECT_EQ(m_k4qkcb(id, &database, &record), rec);
    EXPECT_EQ(m_k4xgetA0adr(db, &d, &a), 2);
    EXPECT_EQ(m_k4xclos(7, ""), 2);
    // Init accepts key type 9 and the open rejects it. k receives the new handle here and serves
    // below as both handle and key.
    EXPECT_EQ(m_k4xinit(1, 9, 1, 1, &k), 0);
    EXPECT_EQ(m_k4xopen(k), 4);          // a bad key type: the list cannot be opened
    EXPECT_EQ(m_k4xfget(k, &k, 1, e), 2);  // still in use, not opened
}

TEST_F(Extended, OwnAreaFillsUpWithStatusSix)
{
    const int32_t h = make(Storage::OwnArea);
    int32_t status = 0, stored = 0;
    // The bound on k only keeps the loop finite if the area were never to fill. The loop ends at
    // the first status other than 0, so stored is also the greatest key that went in.
    for (int32_t k = 1; k < 100000 && status == 0; ++k) {
        int32_t e[2] = {0, k};
        status = m_k4xfput(h, &k, 1, e, "TO");
        if (status == 0) ++stored;
    }
    EXPECT_EQ(status, 6);
    EXPECT_GT(stored, 1000);
    int32_t k = stored, e[2];
    // The last accepted key must survive the refused put that came after it.
    ASSERT_EQ(m_k4xfget(h, &k, 1, e), 0);
    EXPECT_EQ(e[1], stored);
}

TEST_F(Extended, CloseWithoutDelLeavesTheCallersEntries)
{
    const int32_t h = make(Storage::CallerArea);
    for (int32_t k = 1; k <= 30; ++k) {
        int32_t e[2] = {0, k};
        ASSERT_EQ(m_k4xfput(h, &k, 1, e, "TO"), 0);
    }
    const int32_t available = desc[1] + desc[2];
    // Guards the check after the close: if the 30 puts had taken no cells, an unchanged sum would
    // prove nothing.
    ASSERT_LT(available, 400);
    ASSERT_EQ(m_k4xclos(h, ""), 0);
    EXPECT_EQ(desc[1] + desc[2], available);
}

TEST_F(Extended, DatabaseHandleReopensFromItsRecord)
{
    int32_t rec = 0;
    {
        // Key type 4 counts its length in characters: 6 characters take two words, so the data
        // word is e[2].
        const int32_t h = make(Storage::Database, 4, 6, 1);
        for (const char* name : {"delta", "alpha", "gamma"}) {
            int32_t e[3] = {0, 0, name[0]};
            ASSERT_EQ(m_k4xfput(h, name, 5, e, "TO"), 0);
        }
        // The record number must be fetched while the handle is open, as it is the only link to
        // the entries after the close.
        ASSERT_EQ(m_k4xgetKcbinf(h, &rec), 0);
        ASSERT_EQ(m_k4xclos(h, ""), 0);
    }
    int32_t h = 0;
    ASSERT_EQ(m_k4xinit(0, 4, 6, 1, &h), 0);
    // Setting the record between init and open makes the open attach to the existing entries.
    ASSERT_EQ(m_k4xsetKcbinf(h, rec), 0);
    ASSERT_EQ(m_k4xopen(h), 0);
    int32_t e[3];
    ASSERT_EQ(m_k4xfget(h, "gamma", 5, e), 0);
    EXPECT_EQ(e[2], 'g');
    // DEL on a supplied record empties it but keeps the record.
    ASSERT_EQ(m_k4xclos(h, "DEL"), 0);
    EXPECT_EQ(m_a4gcc(rec), 8);
    EXPECT_EQ(m_a4gd(rec, 16), 0);
}

class NameIndex : public Extended {
protected:
    // Entries of the index in order, as (name bytes, record).
    std::vector<std::pair<std::string, int32_t>> entries(int32_t index, int32_t a, bool memory) {
        int32_t id = 0;
        // The id is an extended handle for a memory index and a key file id for a database one, so
        // the reads below must pick the matching function.
        EXPECT_EQ(m_k4ngetKid(index, &id), 0);
        std::vector<std::pair<std::string, int32_t>> out;
        std::vector<int32_t> e(size_t(a) + 1);
        // Zero bytes sort below the blank-padded names, so this get normally misses with 11 and
        // leaves the cursor before the first entry, which the next read then fetches.
        const std::string low(size_t(4 * a), '\0');
        int32_t r = memory ? m_k4xfget(id, low.data(), 4 * a, e.data()) : m_k4fget(id, low.data(), 4 * a, e.data());
        if (r == 11) r = memory ? m_k4xfget(id, nullptr, 0, e.data()) : m_k4fget(id, nullptr, 0, e.data());
        while (r == 0) {
            std::string name(reinterpret_cast<const char*>(e.data()), size_t(4 * a));
            // For a name of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so
            // the whole string is erased.
            name.erase(name.find_last_not_of(' ') + 1);
            out.emplace_back(name, e[size_t(a)]);
            r = memory ? m_k4xfget(id, nullptr, 0, e.data()) : m_k4fget(id, nullptr, 0, e.data());
        }
        return out;
    }
};

TEST_F(NameIndex, EqualNamesAreKeptAndDeletedOneByOne)
{
    recordNames() = {{101, "wall"}, {102, "door"}, {103, "wall"}, {104, "wallpaper"},
                     {105, "window-frame-left"}, {106, "window-frame-right"}};
    for (int32_t memory : {1, 0}) {
        int32_t index = -1;
        ASSERT_EQ(m_k4nopen(memory, 0, 3, &index), 0);   // names of 12 bytes
        // The index number is 0 in both rounds, because the close at the end of the first round
        // frees it.
        EXPECT_EQ(index, 0);
        for (int32_t r = 101; r <= 106; ++r) ASSERT_EQ(m_k4nfput(index, r), 0) << r;
        using E = std::vector<std::pair<std::string, int32_t>>;
        // With 12 bytes kept, both window-frame names become the same key, and records 105 and 106
        // are told apart only by their number.
        EXPECT_EQ(entries(index, 3, memory),
                  (E{{"door", 102}, {"wall", 101}, {"wall", 103}, {"wallpaper", 104},
                     {"window-frame", 105}, {"window-frame", 106}}));
        // Both records are the second of their equal names, so a delete that went by name alone
        // would remove 101 and 105 instead.
        for (int32_t r : {103, 106}) ASSERT_EQ(m_k4nfdel(index, r), 0) << r;
        EXPECT_EQ(entries(index, 3, memory),
                  (E{{"door", 102}, {"wall", 101}, {"wallpaper", 104}, {"window-frame", 105}}));
        recordNames()[107] = "zebra";
        EXPECT_EQ(m_k4nfdel(index, 107), 11);
        recordNames()[108] = "window-frame-middle";   // not entered, sorts after "left"
        // The 12-byte key equals that of record 105, yet the full name differs. With nothing
        // stored behind 105 the result is the end status 9, while zebra, whose key is not in the
        // index, gives 11.
        EXPECT_EQ(m_k4nfdel(index, 108), 9);
        EXPECT_EQ(m_k4nclos(index, "DEL"), 0);
        EXPECT_EQ(m_k4nclos(index, ""), 2);
    }
}

TEST_F(NameIndex, LongNamesAreFoundOnlyWhenExact)
{
    // Three of the names share the 8-byte key abcdefgh, so the key alone cannot decide and the
    // full names have to be compared.
    recordNames() = {{201, "abcdefgh-one"}, {202, "abcdefgh-two"}, {203, "abc"}, {204, "abcdefgh"}};
    for (int32_t memory : {1, 0}) {
        int32_t index = -1;
        ASSERT_EQ(m_k4nopen(memory, 0, 2, &index), 0);   // names of 8 bytes
        for (int32_t r = 201; r <= 204; ++r) ASSERT_EQ(m_k4nfput(index, r), 0);
        struct Case { const char* name; int32_t status, record; };
        // Among the names sharing the key, -aaa lies below -one and -six between -one and -two;
        // both give 11. Only -zzz, above them all, gives 9. The name abd also sorts last but
        // matches no key, so it gives 11.
        const Case cases[] = {
            {"abcdefgh-two", 0, 202}, {"abcdefgh-one", 0, 201}, {"abcdefgh", 0, 204},
            {"abc", 0, 203},          {"abcdefgh-zzz", 9, 0},   {"abcdefgh-six", 11, 0},
            {"abcdefgh-aaa", 11, 0},
            {"abd", 11, 0},
        };
        for (const Case& c : cases) {
            int32_t record = 0;
            EXPECT_EQ(kv::keys::k4nfind(index, c.name, int32_t(std::strlen(c.name)), &record), c.status)
                << c.name << " memory " << memory;
            if (c.status == 0) {
                EXPECT_EQ(record, c.record) << c.name;
            }
        }
        EXPECT_EQ(m_k4nclos(index, "DEL"), 0);
    }
}

TEST_F(NameIndex, OpenChecksAndKeyFileBehind)
{
    int32_t index = 0, id = 0;
    EXPECT_EQ(m_k4nopen(0, 0, 101, &index), 1);
    ASSERT_EQ(m_k4nopen(0, 0, 0, &index), 0);   // 0 means 5 words
    ASSERT_EQ(m_k4ngetKid(index, &id), 0);
    int32_t kw = 0, kt = 0, el = 0;
    // The 6 agrees with five name words plus the one record word that entries() reads behind the
    // name.
    EXPECT_EQ(m_k4qsiz(id, &kw, &kt, &el), 6);
    EXPECT_EQ(kw, 5);
    EXPECT_EQ(kt, 4);
    int32_t db = 0, rec = 0;
    // The record is taken from the open index, since it is needed to open the same key file again
    // after the close.
    m_k4qkcb(id, &db, &rec);
    recordNames()[9] = "kept";
    ASSERT_EQ(m_k4nfput(index, 9), 0);
    ASSERT_EQ(m_k4nclos(index, ""), 0);
    // Reopened from the same record, the entry is still there.
    ASSERT_EQ(m_k4nopen(0, rec, 5, &index), 0);
    int32_t found = 0;
    EXPECT_EQ(kv::keys::k4nfind(index, "kept", 4, &found), 0);
    EXPECT_EQ(found, 9);
    EXPECT_EQ(m_k4nfput(5, 9), 2);
    ASSERT_EQ(m_k4nclos(index, "DEL"), 0);
}

}  // namespace
}  // namespace keystest
