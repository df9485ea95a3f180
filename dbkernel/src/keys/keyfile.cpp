// Key files: the table of open key files and the cache of their control blocks.
//
// Invariants
//  - An id is open while its database entry is not 0; its cache position is
//    either a cache cell (> 0) or minus the swap record that holds the block.
//  - A cache slot is owned by exactly one open id, or by none; the recency list
//    holds exactly the owned slots, most recently loaded first.
//  - A swap record exists only while its key file's block is out of the cache.
//  - Every routine that selects a key file's database gives the caller's
//    current database back before it returns.
#include "keys/keyfile.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <deque>
#include <vector>

#include "hlwa4/database.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/keyindex.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwaz/diag.h"
#include "hlwaz/fatal.h"
#include "hlwaz/status.h"
#include "keys/index.h"
#include "keys/tree.h"
#include "store/kernel.h"

namespace kv::keys {
namespace {

// Keeps the control blocks of open key files in 50 memory cells, moves the others out to swap
// records in their own databases, and runs index operations on the cached block. An operation
// checks the id, selects the key file's database, loads the block, raises the use counter in front
// of it and then calls the index routine. Opening checks the record's words against the tree
// before the id is entered in the table, and closing writes the block back where needed. All
// routines share one static table, and the undo journal is told of changes and drives the replay.
constexpr int32_t kSlots = 50;
// Word 0 of a cell is the use counter; the 50-word control block follows, and only its words 1-16
// are kept in the key file's record.
constexpr int32_t kCellWords = 51;
constexpr int32_t kGrowth = 200;

// The vectors are indexed by id - 1 and grow together. A negative db entry belongs to the database
// of its absolute value, but the write and close loops pass over it. The cache is a fixed array,
// so a block pointer stays valid when the vectors grow.
struct Table {
    std::vector<int32_t> db, rec, pos;
    std::vector<uint64_t> changed;  // m_k4qchg's stamps
    // Only ever counts up, and m_k4init leaves it alone, so a stamp given out once does not come
    // back for a reused id.
    uint64_t lastStamp = 0;
    std::vector<int32_t> freeIds;   // last freed first
    int32_t handedOut = 0;
    std::array<int32_t, kSlots * kCellWords> cache{};
    std::array<int32_t, kSlots> owner{};
    std::deque<int32_t> recency;    // slots, most recently loaded first
};

Table& table()
{
    static Table t;
    return t;
}

[[noreturn]] void stop(const char* name, int32_t code)
{
    azerr = code;
    m_azext3(name, code);
    m_azxxx();
}

int32_t* cellWords(int32_t slot) { return table().cache.data() + (slot - 1) * kCellWords; }
// Accepts any position within a cell: 52 gives 51 / 51 + 1 = 2, and 51, the last word of the first
// cell, gives 50 / 51 + 1 = 1.
int32_t slotOfPos(int32_t pos) { return (pos - 1) / kCellWords + 1; }
int32_t posOfSlot(int32_t slot) { return (slot - 1) * kCellWords + 1; }

int32_t currentDb()
{
    int32_t id = 0;
    return m_a2qvcb(&id);
}

// Makes db current for the lifetime of the guard.
class Select {
public:
    // The absolute value lets callers pass a table entry as it stands, negative ones included.
    explicit Select(int32_t db) : saved_(currentDb()) { make(std::abs(db)); }
    Select() : saved_(currentDb()) {}
    ~Select() { make(saved_); }
    Select(const Select&) = delete;
    Select& operator=(const Select&) = delete;

private:
    // Does nothing when db is already current, so nested guards cost little. Database 0 means that
    // none was selected and takes a call of its own.
    static void make(int32_t db) {
        if (db == currentDb()) return;
        if (db == 0) store::selectDb(0);
        else m_a4svcb(db);
    }
    int32_t saved_;
};

// The hook is a weak symbol: its address is null when no journal is linked in, so it has to be
// tested before the call.
bool journaled() { return store::a2ujournaled != nullptr && store::a2ujournaled(); }

// Stops with 1 for an id outside the range handed out and with 2 for a closed one; callers rely on
// this when they index the table with id - 1.
void checkId(int32_t id, const char* name)
{
    Table& t = table();
    if (id < 1 || id > t.handedOut) stop(name, 1);
    if (t.db[size_t(id - 1)] == 0) stop(name, 2);
}

// Reuses the id freed last, otherwise hands out the next number. The id does not count as open
// until its db entry is set, so a caller that gives up just pushes it back on freeIds.
int32_t takeId()
{
    Table& t = table();
    if (!t.freeIds.empty()) {
        const int32_t id = t.freeIds.back();
        t.freeIds.pop_back();
        return id;
    }
    if (size_t(t.handedOut) == t.db.size()) {
        try {
            const size_t n = t.db.size() + kGrowth;
            t.db.resize(n);
            t.rec.resize(n);
            t.pos.resize(n);
            t.changed.resize(n);
        } catch (...) {
            return -1;
        }
    }
    return ++t.handedOut;
}

void touch(int32_t id)
{
    Table& t = table();
    t.changed[size_t(id - 1)] = ++t.lastStamp;
}

// Clears only the id's entries. The cache cell or swap record must be dealt with first, because
// pos, the one reference to it, is lost here.
void freeId(int32_t id)
{
    Table& t = table();
    t.db[size_t(id - 1)] = 0;
    t.rec[size_t(id - 1)] = 0;
    t.pos[size_t(id - 1)] = 0;
    t.changed[size_t(id - 1)] = 0;
    t.freeIds.push_back(id);
}

void freeSlot(int32_t slot)
{
    Table& t = table();
    t.owner[size_t(slot - 1)] = 0;
    std::erase(t.recency, slot);
}

int32_t freeSlotOrZero()
{
    Table& t = table();
    for (int32_t s = 1; s <= kSlots; ++s)
        if (t.owner[size_t(s - 1)] == 0) return s;
    return 0;
}

// Moves the block loaded longest ago out to a new swap record and gives its slot back unowned. Use
// does not count: a hit in load leaves the recency list as it is.
int32_t evict(int32_t* slotOut)
{
    Table& t = table();
    if (t.recency.empty()) return kv::fail(1);
    const int32_t slot = t.recency.back();
    const int32_t id = t.owner[size_t(slot - 1)];
    {
        // The swap record belongs to the key file's own database, which need not be the caller's.
        Select select(std::abs(t.db[size_t(id - 1)]));
        int32_t swap = 0;
        if (m_a4cwk(&swap) != 0) return kv::fail(1);
        if (m_a4pdn(swap, 1, kCellWords, cellWords(slot)) != 0) {
            // The block stays cached and owned when it could not be written, so only the new
            // record has to go.
            m_a4finf(swap);
            return kv::fail(1);
        }
        t.pos[size_t(id - 1)] = -swap;
    }
    freeSlot(slot);
    *slotOut = slot;
    return 0;
}

// Prefers an unowned cell, so nothing is swapped out before all 50 are taken.
int32_t takeSlot(int32_t* slot)
{
    *slot = freeSlotOrZero();
    if (*slot != 0) return 0;
    return evict(slot);
}

void own(int32_t slot, int32_t id)
{
    Table& t = table();
    t.owner[size_t(slot - 1)] = id;
    // Erased before it is pushed, so that a slot can stand in the list only once.
    std::erase(t.recency, slot);
    t.recency.push_front(slot);
    t.pos[size_t(id - 1)] = posOfSlot(slot);
}

// Brings the block of an open id into the cache.
int32_t load(int32_t id, int32_t* pos)
{
    // Nothing is read when pos is positive. Otherwise the steps run so that the block always has a
    // home: a cell is taken, the swap record read, ownership entered, and only then the record
    // freed.
    Table& t = table();
    if (t.pos[size_t(id - 1)] > 0) {
        *pos = t.pos[size_t(id - 1)];
        return 0;
    }
    int32_t slot = 0;
    if (takeSlot(&slot) != 0) return kv::fail(1);
    // Still valid after takeSlot, since an eviction changes only the pos of a cached id and this
    // one is not cached.
    const int32_t swap = -t.pos[size_t(id - 1)];
    Select select(std::abs(t.db[size_t(id - 1)]));
    int32_t got = 0;
    m_a4gdn(swap, 1, kCellWords, cellWords(slot), &got);
    own(slot, id);
    m_a4finf(swap);
    *pos = t.pos[size_t(id - 1)];
    return 0;
}

// The 51 cell words of an open id, from the cache or its swap record.
void cellOf(int32_t id, int32_t* words)
{
    // Copies without loading, so closing or writing many key files does not push other blocks out
    // of the cache. For a swapped block the key file's database must be current.
    Table& t = table();
    const int32_t pos = t.pos[size_t(id - 1)];
    if (pos > 0) {
        std::copy_n(cellWords(slotOfPos(pos)), kCellWords, words);
    } else {
        int32_t got = 0;
        m_a4gdn(-pos, 1, kCellWords, words, &got);
    }
}

// Writes words 1-16 of the block into its record when the mode writes or the
// root or count moved; with the key file's database current. True when written.
bool writeBack(int32_t id, const int32_t* block)
{
    // Compares stored words 14 and 16, root and entry count, with the block. A record too short to
    // give all three words counts as changed.
    const int32_t rec = table().rec[size_t(id - 1)];
    int32_t stored[3] = {0, 0, 0}, got = 0;
    m_a4gdn(rec, 14, 3, stored, &got);
    const int32_t mode = block[kMode - 1];
    const bool changed = mode == kOut || mode == kOutIn || got < 3 ||
                         stored[0] != block[kRoot - 1] || stored[2] != block[kEntries - 1];
    if (!changed) return false;
    int32_t words[16];
    std::copy_n(block, 16, words);
    // The cached block carries its length of 50 in word 1, while the record holds 16 words.
    words[0] = 16;
    m_a4pdn(rec, 1, 16, words);
    return true;
}

// Drops an open id without writing: its swap record or cache cell, then the id.
void release(int32_t id)
{
    // Discards what the block holds, so a caller that wants to keep changes calls writeBack first.
    // Selects the database itself, for the swap record only.
    Table& t = table();
    const int32_t pos = t.pos[size_t(id - 1)];
    if (pos > 0) {
        freeSlot(slotOfPos(pos));
    } else if (pos < 0) {
        Select select(std::abs(t.db[size_t(id - 1)]));
        m_a4finf(-pos);
    }
    freeId(id);
}

// Closes one id with its database current: write back and release.
void closeOne(int32_t id)
{
    // Works on a copy, which is needed because release gives up the cell or the swap record.
    int32_t words[kCellWords];
    cellOf(id, words);
    writeBack(id, words + 1);
    release(id);
}

// Common frame of the operations on one id. With change set, the journal gets the old root, height
// limit and count before op runs, and the id gets a new stamp. Returns op's result, or fails with
// loadFailure when the block cannot be brought in.
template <class Op>
int32_t onBlock(int32_t id, const char* name, bool change, int32_t loadFailure, Op op)
{
    checkId(id, name);
    Table& t = table();
    Select select(t.db[size_t(id - 1)]);
    int32_t pos = 0;
    if (load(id, &pos) != 0) return kv::fail(loadFailure);
    int32_t* cell = cellWords(slotOfPos(pos));
    int32_t* block = cell + 1;
    // Counts reads and moves as well as changes, because any of them may shift the cursor;
    // m_k4kpos depends on this.
    ++cell[0];
    if (change && store::a2urkey != nullptr)
        store::a2urkey(id, block[kRoot - 1], block[kHeightLimit - 1], block[kEntries - 1]);
    // Also a change that fails part way may have moved entries.
    if (change) touch(id);
    const int32_t r = op(block);
    // In a journaled database root and count go to the record after each successful change, since
    // k4urec takes them from there in a replay.
    if (change && r == 0 && journaled())
        m_a4pdn(t.rec[size_t(id - 1)], 14, 3, block + kRoot - 1);
    return r;
}

// Loads an id's block for a query; stops with 3 when it cannot be had.
int32_t* queryBlock(int32_t id, const char* name)
{
    // The pointer is good until the next load or eviction, which may hand the cell to another key
    // file.
    checkId(id, name);
    int32_t pos = 0;
    if (load(id, &pos) != 0) stop(name, 3);
    return cellWords(slotOfPos(pos)) + 1;
}

}  // namespace

int32_t k4qsizn(int32_t id, int32_t* keyWords, int32_t* keyType, int32_t* entryLength,
                int32_t* nodeSize)
{
    const int32_t* b = queryBlock(id, "k4qsiz");
    *keyWords = b[kKeyWords - 1];
    *keyType = b[kKeyType - 1];
    *entryLength = b[kEntryWords - 1];
    *nodeSize = b[kNodeWords - 1];
    return *entryLength;
}

void k4qsizx(int32_t record, int32_t* keyWords, int32_t* keyType, int32_t* entryLength,
             int32_t* nodeSize)
{
    int32_t b[16], got = 0;
    m_a4gdn(record, 1, 16, b, &got);
    // A record with fewer than 16 words cannot hold a key file's block, and the caller has no
    // status to look at.
    if (got < 16) stop("k4qsizx", 1);
    *keyWords = b[kKeyWords - 1];
    *keyType = b[kKeyType - 1];
    *entryLength = b[kEntryWords - 1];
    *nodeSize = b[kNodeWords - 1];
}

int32_t k4snap(int32_t** buffer, int32_t* capacity, int32_t* count)
{
    // Databases fill the first half of the buffer and records start at *capacity: with room for
    // 200 ids, id 3 has its database at index 2 and its record at index 202. The buffer must be
    // null or come from an earlier call, as it is freed with delete[].
    Table& t = table();
    const int32_t cap = int32_t(t.db.size());
    if (*buffer == nullptr || *capacity < cap) {
        // Allocated before the old buffer is deleted, so on failure the caller still has the
        // earlier one.
        auto* fresh = new (std::nothrow) int32_t[size_t(2) * size_t(std::max(cap, 1))];
        if (fresh == nullptr) return 1;
        delete[] *buffer;
        *buffer = fresh;
        *capacity = cap;
    }
    std::copy(t.db.begin(), t.db.end(), *buffer);
    std::copy(t.rec.begin(), t.rec.end(), *buffer + *capacity);
    *count = t.handedOut;
    return 0;
}

void k4snapFree(int32_t* buffer) { delete[] buffer; }

void k4rels(int32_t id)
{
    // Ignores ids that are out of range or closed. Unlike release it does not touch a swap record.
    Table& t = table();
    if (id < 1 || id > t.handedOut || t.db[size_t(id - 1)] == 0) return;
    const int32_t pos = t.pos[size_t(id - 1)];
    if (pos > 0) freeSlot(slotOfPos(pos));
    freeId(id);
}

void k4uclr()
{
    Table& t = table();
    const int32_t self = currentDb();
    for (int32_t id = 1; id <= t.handedOut; ++id)
        if (self != 0 && t.db[size_t(id - 1)] == -self) k4rels(id);
}

int32_t k4urec(const int32_t* entry, int32_t direction)
{
    Table& t = table();
    const int32_t self = currentDb();
    // One recorded change: only the use counter and stamp move here. Undo takes the counter down
    // by one, so a stamp taken before the change matches again; any other direction raises it.
    if (entry[0] == 23) {
        const int32_t id = entry[2];
        if (id < 1 || id > t.handedOut || t.db[size_t(id - 1)] == 0) return 0;
        int32_t pos = 0;
        if (load(id, &pos) != 0) return kv::fail(3);
        cellWords(slotOfPos(pos))[0] += direction == 1 ? -1 : 1;
        touch(id);
        return 0;
    }
    if (entry[0] != 24) return 0;
    const int32_t count = entry[2];
    const int32_t* dbs = entry + 3;
    // With count 3 the databases are words 3 to 5 of the entry and the records words 6 to 8.
    const int32_t* recs = entry + 3 + count;
    // Marks the ids matched to a recorded entry. Sized before any reopening, which may hand out
    // further ids.
    std::vector<char> kept(size_t(t.handedOut) + 1, 0);
    std::vector<int32_t> reopen;
    for (int32_t s = 1; s <= count; ++s) {
        if (dbs[s - 1] != self || self == 0) continue;
        int32_t match = 0;
        // Tries the id with the same number first, then any unmatched id on the same record,
        // because the key file may have been reopened under another id.
        if (s <= t.handedOut && t.db[size_t(s - 1)] == self && t.rec[size_t(s - 1)] == recs[s - 1]) {
            match = s;
        } else {
            for (int32_t id = 1; id <= t.handedOut && match == 0; ++id)
                if (!kept[size_t(id)] && t.db[size_t(id - 1)] == self && t.rec[size_t(id - 1)] == recs[s - 1])
                    match = id;
        }
        if (match != 0) kept[size_t(match)] = 1;
        else reopen.push_back(recs[s - 1]);
    }
    for (int32_t id = 1; id <= t.handedOut; ++id) {
        if (t.db[size_t(id - 1)] != self || self == 0) continue;
        // Open now but not when the entry was recorded, so it goes without writing.
        if (!kept[size_t(id)]) {
            k4rels(id);
            continue;
        }
        touch(id);
        const int32_t pos = t.pos[size_t(id - 1)];
        if (pos <= 0) continue;
        // The replay may have changed the record beneath the cached block, so root and count are
        // read again. The four cursor words are cleared because they may point into nodes that
        // have changed.
        int32_t* block = cellWords(slotOfPos(pos)) + 1;
        int32_t words[3] = {0, 0, 0}, got = 0;
        m_a4gdn(t.rec[size_t(id - 1)], 14, 3, words, &got);
        block[kRoot - 1] = got >= 1 ? words[0] : 0;
        block[kEntries - 1] = got >= 3 ? words[2] : 0;
        std::fill(block + kCursor - 1, block + kCursor + 3, 0);
    }
    // Runs last, since the loop above would release a freshly opened id as unmatched. The new id
    // may differ from the recorded one.
    for (const int32_t rec : reopen) {
        int32_t kw = 0, kt = 0, el = 0, ns = 0, id = 0;
        k4qsizx(rec, &kw, &kt, &el, &ns);
        // Turns the stored key words back into the length the open expects: 4 words give length 2
        // for type 3, 16 for type 4 and 4 otherwise.
        const int32_t keyLength = kt == 3 ? kw / 2 : kt == 4 ? 4 * kw : kw;
        if (m_k4open(&id, rec, 0, 0, 0, "DIRECT", "INOUT", keyLength, kt, el, ns) != 0)
            return kv::fail(2);
    }
    return 0;
}

}  // namespace kv::keys

using namespace kv::keys;

extern "C" {

void m_k4init(void)
{
    // Forgets all ids without writing blocks or freeing swap records; callers do that first. The
    // cells need no clearing, as an open zeroes the one it takes.
    Table& t = table();
    std::fill(t.db.begin(), t.db.end(), 0);
    std::fill(t.rec.begin(), t.rec.end(), 0);
    std::fill(t.pos.begin(), t.pos.end(), 0);
    std::fill(t.changed.begin(), t.changed.end(), 0);
    t.freeIds.clear();
    t.handedOut = 0;
    t.owner.fill(0);
    t.recency.clear();
}

int32_t m_k4open(int32_t* idOut, int32_t record, int32_t reserveFlag, int32_t reserve1,
                 int32_t reserve2, const char* access, const char* mode, int32_t keyLength,
                 int32_t keyType, int32_t entryLength, int32_t nodeSize)
{
    Table& t = table();
    const int32_t id = takeId();
    if (id < 0) return kv::fail(-1);
    const int32_t db = currentDb();
    int32_t slot = 0;
    // May swap out another key file's block, and that stands even if this open fails later.
    if (takeSlot(&slot) != 0) {
        t.freeIds.push_back(id);
        return kv::fail(-2);
    }
    int32_t* cell = cellWords(slot);
    int32_t* block = cell + 1;
    std::fill(cell, cell + kCellWords, 0);
    int32_t got = 0;
    // The record is read from the caller's current database, which becomes the database of the id.
    m_a4gdn(record, 1, 16, block, &got);
    block[0] = 50;
    int32_t r = m_k2init(block, 50, reserveFlag, reserve1, reserve2, access, mode, keyLength, keyType,
                         entryLength, nodeSize);
    // The words taken from the record are checked, with the tree they name,
    // before any of them is used.
    int32_t entries = 0;
    if (r == 0) r = k2check(block, record, 50, &entries);
    // The slot has no owner yet, so only the id has to be returned.
    if (r != 0) {
        t.freeIds.push_back(id);
        return kv::fail(r);
    }
    // A wrong stored count does not fail the open: the counted number replaces it in the cache and
    // a message names the record.
    if (entries != block[kEntries - 1]) {
        block[kEntries - 1] = entries;
        m_aziout1("KEY ERROR !!!", record);
    }
    t.db[size_t(id - 1)] = db;
    t.rec[size_t(id - 1)] = record;
    touch(id);
    // Starts at 1, which keeps a live counter apart from the 0 that m_k4qst gives when the block
    // cannot be loaded.
    cell[0] = 1;
    own(slot, id);
    if (journaled() && (block[kMode - 1] == kOut || block[kMode - 1] == kOutIn))
        m_a4pdn(record, 1, 16, block);
    *idOut = id;
    return 0;
}

void m_k4clos(int32_t id)
{
    Table& t = table();
    if (id < 1 || id > t.handedOut) stop("k4clos", 1);
    // Closing an id a second time is accepted; only a number never handed out stops the process.
    if (t.db[size_t(id - 1)] == 0) return;
    Select select(std::abs(t.db[size_t(id - 1)]));
    closeOne(id);
}

int32_t m_k4fput(int32_t id, const void* key, int32_t count, int32_t* entry, const char* disposition)
{
    return onBlock(id, "k4fput", true, 99,
                   [&](int32_t* b) { return m_k2fput(b, key, count, entry, disposition); });
}

int32_t m_k4fill(int32_t id, const int32_t* entries, int32_t count)
{
    return onBlock(id, "k4fill", true, 99, [&](int32_t* b) { return m_k2fill(b, entries, count); });
}

int32_t m_k4fget(int32_t id, const void* key, int32_t count, int32_t* entry)
{
    return onBlock(id, "k4fget", false, 99, [&](int32_t* b) { return m_k2fget(b, key, count, entry); });
}

int32_t m_k4fdel(int32_t id, const void* key, int32_t count, int32_t* entry)
{
    return onBlock(id, "k4fdel", true, 99, [&](int32_t* b) { return m_k2fdel(b, key, count, entry); });
}

void m_k4adel(int32_t id)
{
    checkId(id, "k4adel");
    const int32_t r = onBlock(id, "k4adel", true, 3, [](int32_t* b) {
        // The delete gives no status, so a non-zero result below can only come from the load.
        m_k2adel(b);
        return 0;
    });
    if (r != 0) stop("k4adel", 3);
}

int32_t m_k4cput(int32_t id, const int32_t* entry)
{
    return onBlock(id, "k4cput", true, 99, [&](int32_t* b) { return k2cput(b, entry); });
}

int32_t m_k4spos(int32_t id)
{
    return onBlock(id, "k4spos", false, 99, [](int32_t* b) { return m_k2spos(b); });
}

void m_k4pos(int32_t id, int32_t n, int32_t* moved)
{
    *moved = 0;
    // A failed load leaves *moved at the 0 set above, the only sign the caller gets.
    onBlock(id, "k4pos", false, 99, [&](int32_t* b) {
        m_k2pos(b, n, moved);
        return 0;
    });
}

void m_k4kpos(int32_t id, const void* key, int32_t n, int32_t stamp)
{
    checkId(id, "k4kpos");
    Table& t = table();
    Select select(t.db[size_t(id - 1)]);
    int32_t pos = 0;
    if (load(id, &pos) != 0) stop("k4kpos", 3);
    int32_t* cell = cellWords(slotOfPos(pos));
    // An equal counter means no counted operation has run since the caller took the stamp, so the
    // cursor still stands where it was. With stamp 7 and counter 9, the counter becomes 10 and the
    // cursor is set anew from key and n.
    if (cell[0] == stamp) return;
    ++cell[0];
    k2kpos(cell + 1, key, n);
}

int32_t m_k4qrn(int32_t id, int32_t* count)
{
    int32_t* b = queryBlock(id, "k4qrn");
    // The word before the block is the cell's use counter.
    ++b[-1];
    *count = b[kEntries - 1];
    return *count;
}

int32_t m_k4qsiz(int32_t id, int32_t* keyWords, int32_t* keyType, int32_t* entryLength)
{
    int32_t nodeSize = 0;
    return k4qsizn(id, keyWords, keyType, entryLength, &nodeSize);
}

void m_k4qst(int32_t id, int32_t* counter)
{
    checkId(id, "k4qst");
    int32_t pos = 0;
    *counter = load(id, &pos) == 0 ? cellWords(slotOfPos(pos))[0] : 0;
}

int32_t m_k4sts(int32_t id)
{
    checkId(id, "k4sts");
    int32_t pos = 0;
    // Sets a failed load apart from the block's own status, which m_k2sts returns.
    if (load(id, &pos) != 0) return kv::fail(9999);
    return m_k2sts(cellWords(slotOfPos(pos)) + 1);
}

int32_t m_k4qkcb(int32_t id, int32_t* database, int32_t* record)
{
    checkId(id, "k4qkcb");
    *database = table().db[size_t(id - 1)];
    *record = table().rec[size_t(id - 1)];
    return *record;
}

uint64_t m_k4qchg(int32_t id)
{
    const Table& t = table();
    // 0 stands for an id that is not open; open ids have stamps from 1 up.
    if (id < 1 || id > t.handedOut || t.db[size_t(id - 1)] == 0) return 0;
    return t.changed[size_t(id - 1)];
}

int32_t m_k4qkid(int32_t database, int32_t record, int32_t* idOut)
{
    Table& t = table();
    for (int32_t id = 1; id <= t.handedOut; ++id) {
        if (t.db[size_t(id - 1)] == database && database != 0 && t.rec[size_t(id - 1)] == record) {
            *idOut = id;
            return id;
        }
    }
    *idOut = 0;
    // Without a match the return value is the number of ids handed out, which could pass for an
    // id, so callers must look at *idOut.
    return t.handedOut;
}

int32_t m_k4cvcb(int32_t a, int32_t b)
{
    Table& t = table();
    for (int32_t id = 1; id <= t.handedOut; ++id) {
        int32_t& d = t.db[size_t(id - 1)];
        // Closed ids have db 0 and would otherwise be given to database b. The sign survives the
        // change: from 3 to 7, an entry of -3 becomes -7.
        if (a == 0) continue;
        if (d == a) d = b;
        else if (d == -a) d = -b;
    }
    return t.handedOut;
}

int32_t m_k4kin(int32_t id, int32_t* cell)
{
    checkId(id, "k4kin");
    // *cell is the 1-based position of the use counter in the cache; the block starts one word
    // later.
    if (load(id, cell) != 0) return kv::fail(1);
    return 0;
}

int32_t m_k4kin0(int32_t id)
{
    checkId(id, "k4kin0");
    Table& t = table();
    Select select(t.db[size_t(id - 1)]);
    int32_t pos = 0;
    if (load(id, &pos) != 0) return kv::fail(99);
    int32_t* block = cellWords(slotOfPos(pos)) + 1;
    int32_t words[16], got = 0;
    m_a4gdn(t.rec[size_t(id - 1)], 1, 16, words, &got);
    // The stored length word (16) is not the cached block's length; the
    // other words replace the cached ones only when they pass the open's check.
    std::array<int32_t, 16> candidate{};
    std::copy_n(block, 16, candidate.begin());
    // Takes over words 2 up to got. The max keeps the range empty when nothing was read, and then
    // the cached words are checked as they are.
    std::copy(words + 1, words + std::max(got, 1), candidate.begin() + 1);
    int32_t entries = 0;
    if (const int32_t r = k2check(candidate.data(), t.rec[size_t(id - 1)], block[0], &entries); r != 0)
        return kv::fail(r);
    std::copy_n(candidate.begin(), 16, block);
    touch(id);
    return 0;
}

int32_t m_k4kout(int32_t* cell)
{
    int32_t slot = 0;
    // Frees a cell on request, even while others are unowned; *cell is the position of its first
    // word.
    if (evict(&slot) != 0) return kv::fail(1);
    *cell = posOfSlot(slot);
    return 0;
}

int32_t m_k4kchk(int32_t id)
{
    return onBlock(id, "k4fdel", false, 99, [](int32_t* b) {
        const int32_t r = k2kchk(b);
        if (r != 0) azerr = r;
        return r;
    });
}

// Reports a bad id as status 1 or 2 instead of stopping, so it can be run over all numbers. The
// use counter is not raised.
int32_t m_k4nchk(int32_t id, int32_t fix)
{
    Table& t = table();
    if (id < 1 || id > t.handedOut) return kv::fail(1);
    if (t.db[size_t(id - 1)] == 0) return kv::fail(2);
    Select select(t.db[size_t(id - 1)]);
    int32_t pos = 0;
    if (load(id, &pos) != 0) return kv::fail(1);
    return k2cchk(cellWords(slotOfPos(pos)) + 1, fix);
}

void m_k4free(int32_t database)
{
    Table& t = table();
    // Drops key files without writing their blocks, negative entries included.
    if (database != 0) {
        Select select(database);
        for (int32_t id = 1; id <= t.handedOut; ++id) {
            const int32_t d = t.db[size_t(id - 1)];
            if (d != 0 && (d == database || d == -database)) release(id);
        }
        return;
    }
    // Only swapped blocks need a release, for their records; m_k4init forgets the cached ones in
    // one go.
    for (int32_t id = 1; id <= t.handedOut; ++id)
        if (t.db[size_t(id - 1)] != 0 && t.pos[size_t(id - 1)] < 0) release(id);
    m_k4init();
}

void m_k4free0(int32_t id)
{
    checkId(id, "k4free");
    release(id);
}

void m_k4writ(int32_t database) { m_k4writ2(database, 0); }

void m_k4writ2(int32_t database, int32_t freeFlag)
{
    Table& t = table();
    Select keep;
    for (int32_t id = 1; id <= t.handedOut; ++id) {
        const int32_t d = t.db[size_t(id - 1)];
        // Negative entries are skipped; database 0 takes in the key files of every database.
        if (d <= 0 || (database != 0 && d != database)) continue;
        Select select(d);
        int32_t words[kCellWords];
        cellOf(id, words);
        // With freeFlag 1 only ids whose block was written are released; one with nothing to write
        // stays open.
        if (writeBack(id, words + 1) && freeFlag == 1) release(id);
    }
}

void m_k4term(int32_t database)
{
    Table& t = table();
    Select keep;
    if (database == 0) {
        for (int32_t id = 1; id <= t.handedOut; ++id) {
            const int32_t d = t.db[size_t(id - 1)];
            if (d <= 0) continue;
            Select select(d);
            closeOne(id);
        }
        m_k4init();
        return;
    }
    // Stays selected for the whole close, because the swap records are read and freed without a
    // guard of their own.
    Select select(database);
    for (int32_t id = 1; id <= t.handedOut; ++id) {
        if (t.db[size_t(id - 1)] != database) continue;
        int32_t words[kCellWords];
        cellOf(id, words);
        writeBack(id, words + 1);
        if (t.pos[size_t(id - 1)] < 0) {
            // Has to happen here, as k4rels below would drop the id without freeing the record.
            m_a4finf(-t.pos[size_t(id - 1)]);
            t.pos[size_t(id - 1)] = 0;
        }
    }
    // Second pass, which also takes the negative entries that the first one left out.
    for (int32_t id = 1; id <= t.handedOut; ++id) {
        const int32_t d = t.db[size_t(id - 1)];
        if (d != 0 && (d == database || d == -database)) k4rels(id);
    }
}

}  // extern "C"
