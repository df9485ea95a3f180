// Internal interface of the database store: control blocks and the current
// database, the page cache, cells and database files. The record, relation,
// journal and key-file layers build on these routines.
//
// Invariants
//  - Exactly one database, or none, is current; cur() describes it and its
//    lookup memo names only slots that still hold the memo's pages.
//  - A non-zero handle field of an index entry always names the slot that
//    holds the child page.
//  - Pages named by the last saved work-file header are never written in
//    place again: a page whose work-file page lies below the database's save
//    mark goes to a fresh work-file page.
//  - Routines that switch the current database restore the caller's before
//    they return (CurrentDbGuard).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace kv::store {

constexpr int32_t kPageWords = 2048;
constexpr int32_t kPageBytes = 8192;
constexpr int32_t kEntries = 512;
constexpr int32_t kMaxDatabases = 25;
constexpr int32_t kBlockWords = 70;
constexpr int32_t kTableWords = kMaxDatabases * kBlockWords;
constexpr int32_t kMagic = 0x0E5F0D4D;
constexpr int32_t kNewStamp = static_cast<int32_t>(0x80000001u);
constexpr int32_t kMarkNew = static_cast<int32_t>(0x80000001u);    // created after the base point
constexpr int32_t kMarkBase = static_cast<int32_t>(0x80000000u);   // created before the base point
constexpr int32_t kDirectoryInPage1 = 2033;
constexpr int32_t kDirectoryPerPage = 2046;
constexpr int32_t kMaxDataBytes = 7928;
constexpr int32_t kMaxSlots = 140000;
constexpr int32_t kMinSlots = 50;   // partitions need 41; a few main slots serve as buffers

// Page types of the cache.
enum PageType : int32_t { kCellPage = 0, kLevel1 = 3, kLevel2 = 6, kRoot = 9, kPinned = 19 };

// Columns of an index page (offsets of an entry's fields from its handle word).
constexpr int32_t kHandleColumn = 0;             // cache slot of the child while cached
constexpr int32_t kMasterColumn = kEntries;      // child's page in the master file
constexpr int32_t kWorkColumn = 2 * kEntries;    // child's page in the work file
constexpr int32_t kStampColumn = 3 * kEntries;   // generation that wrote the child

// Word offsets (0-based) of page 1 of a database file.
namespace page1 {
constexpr int32_t kContinuation = 0;        // word 1: first directory continuation page
constexpr int32_t kMagicWord = 2;           // word 3
constexpr int32_t kVersion = 3;             // word 4: format version + 100
constexpr int32_t kPool = 4;                // words 5-14: the file's page allocator
constexpr int32_t kNextPage = kPool + 5;    // word 10: next never-used page
constexpr int32_t kGenerations = 14;        // word 15
constexpr int32_t kDirectory = 15;          // words 16-2048: header page of generation g at kDirectory + g - 1
}  // namespace page1

// Word offsets (0-based) of a generation header.
namespace genheader {
constexpr int32_t kControl = 2;               // words 3-12: control-block words 1-10
constexpr int32_t kRoot = kControl + 3;       // word 6: root index page in the master
constexpr int32_t kWorkRoot = kControl + 5;   // word 8: root index page in the work file
constexpr int32_t kDerived = kControl + 8;    // word 11: a generation derived from this one
constexpr int32_t kParent = kControl + 9;     // word 12
constexpr int32_t kPools = 12;                // words 13-52: pool blocks 1-4, 10 words each
constexpr int32_t kCreated = 53;              // words 54-59: creation time (UTC)
constexpr int32_t kWritten = 59;              // words 60-65: last write (UTC); work header: of the source generation
constexpr int32_t kDataLength = 65;           // word 66: bytes of caller's data
constexpr int32_t kData = 66;                 // words 67-2048
constexpr int32_t kSourcePool = 65;           // work header words 66-75: the source generation's cell pool
constexpr int32_t kTimeWords = 6;
}  // namespace genheader

// Whether the pool blocks 1-4 of a generation header (40 words from
// genheader::kPools) describe a cell store the cache can address: a cell
// size and kind it knows, and next numbers that stay inside the pages the
// next level up can hold, with a free-list head inside the pool.
bool cellPoolsValid(const int32_t* pools);

// ---- control blocks (control.cpp) ----

// The control-block table, 1750 words; block words are 1-based per slot.
extern std::array<int32_t, kTableWords> gBlockTable;
inline int32_t* blockTable() { return gBlockTable.data(); }
inline int32_t& cbWord(int32_t slot, int32_t k) { return blockTable()[slot + k - 2]; }
inline int32_t& poolWord(int32_t slot, int32_t block, int32_t k) { return cbWord(slot, 10 * block + k); }
inline int32_t slotOf(int32_t id) { return id / 100000; }
inline int32_t dbIndex(int32_t slot) { return (slot - 1) / kBlockWords; }
// The id handed out for a slot (0 when the block is free).
int32_t idOfSlot(int32_t slot);
// True when the slot's block is allocated.
bool blockInUse(int32_t slot);

// A database's lookup memo: the last cell looked up with its position, and
// the cell, level-1 and level-2 pages its walk went through with their
// cache slots. The current database's and those put aside are this one type.
// A last cell other than 0 lies on the memo's cell page of the open
// database: whatever moves that page on, or closes the database, sets it to 0.
struct LookupMemo {
    int32_t lastCell = 0;
    int32_t lastPos = 0;
    int32_t cpNum = 0, cpHandle = 0;
    int32_t l1Num = 0, l1Handle = 0;
    int32_t l2Num = 0, l2Handle = 0;
};

// The current database record, 21 words.
struct CurrentDb {
    int32_t slot;
    int32_t id;
    LookupMemo memo;
    int32_t root;
    int32_t cellsPerPage;
    int32_t poolPos[6];
    int32_t master, work;
    int32_t cellSize;
};
static_assert(sizeof(CurrentDb) == 21 * sizeof(int32_t));
// The cell lookups read these on every word: inline, not behind a call.
extern CurrentDb gCurrentDb;
inline CurrentDb& cur() { return gCurrentDb; }
// Pool block word of the current database.
inline int32_t& pool(int32_t block, int32_t k) { return poolWord(cur().slot, block, k); }
inline int32_t& cb(int32_t k) { return cbWord(cur().slot, k); }

void clearMemo();
// Moves on with every clearMemo: whatever was learnt of the cache's slots
// under an earlier value may name a slot since reused.
extern uint64_t gMemoEpoch;
inline uint64_t memoEpoch() { return gMemoEpoch; }
// Makes id current unconditionally (0: none), reloading every item.
void selectDb(int32_t id);
// Refreshes the current record from the block (cell size, handle, files).
void refreshCurrent();
// The high-water snapshot of m_a2hsid.
int32_t& highWaterSnapshot();
int32_t dbVersion();

// Restores the database that was current at construction, on every path.
class CurrentDbGuard {
public:
    CurrentDbGuard();
    ~CurrentDbGuard();
    CurrentDbGuard(const CurrentDbGuard&) = delete;
    CurrentDbGuard& operator=(const CurrentDbGuard&) = delete;
    int32_t saved() const { return saved_; }

private:
    int32_t saved_;
};

// Reports name and code through the debugger output and ends the process.
[[noreturn]] void stop(const char* name, int32_t code);
// Stops with 6 when no database is current.
inline void requireCurrent(const char* name) { if (cur().slot == 0) stop(name, 6); }
// True when a database is current and open (it has a root page in the cache):
// a database closed while current has no pages to look cells up in.
inline bool currentOpen() { return cur().slot != 0 && cur().root != 0; }
// Stops with 6 unless the current database is open.
inline void requireOpen(const char* name) { if (!currentOpen()) stop(name, 6); }

// ---- damage found in a database's own words (cache.cpp) ----

// The code of the first damage found in a database slot since it was
// opened; 0 when none.
int32_t& damageOf(int32_t dbSlot);
// Cells freed since the database's free list was last put in cell order.
int32_t& freedSinceOrder(int32_t dbSlot);
// Reports words of the current database's pages that do not fit: stores code
// in azerr, keeps it as the database's damage when it is the first (and only
// then writes it to the debug channel) and returns it. Never ends the process.
int32_t damaged(const char* name, int32_t code);
// Position of a cell of zeros that belongs to no page, handed out by a
// lookup that failed: readers see an empty cell that ends its chain, writers
// change nothing of the database. Valid until the next such hand-out.
int32_t scratchCell();

// ---- page cache (cache.cpp) ----

struct SlotTables {
    int32_t n = 0;
    int32_t* pmp = nullptr;   // 1-based tables of n + 1 entries
    int32_t* pml = nullptr;
    int32_t* pmt = nullptr;
    int32_t* pmv = nullptr;
    int32_t* pmn = nullptr;
    int32_t* pmo = nullptr;
};
extern SlotTables gSlotTables;
extern int32_t* gPageMemory;   // the page buffers (null before the first reservation)
inline SlotTables& slots() { return gSlotTables; }
// Word position pos (1-based) of page memory.
inline int32_t* pageWord(int32_t pos) { return gPageMemory + (pos - 1); }
// True when pos is the scratch cell's position (the page after the n
// buffers); inline, as every cell write asks.
inline bool isScratch(int32_t pos) {
    return gPageMemory && size_t(pos) == size_t(gSlotTables.n) * kPageWords + 1;
}
inline int32_t* slotPage(int32_t slot) { return pageWord(slots().pmp[slot]); }
// The write stamps of the databases (by block, see a2WriteStamp): taken
// afresh from one clock, so that no two moments of any database share one.
extern uint64_t gStampClock;
extern std::array<uint64_t, kMaxDatabases> gWriteStamps;
inline void stampDb(int32_t dbSlot) {
    if (dbSlot > 0) gWriteStamps[size_t(dbIndex(dbSlot))] = ++gStampClock;
}
// Puts the current database's write stamp back at the end of the scope:
// for writes that change no record and so nothing drawn from them (the
// cells of a discarded undo step, parked since, freed for real). The clock
// still moves.
class KeepWriteStamp {
public:
    KeepWriteStamp() : slot_(gCurrentDb.slot), stamp_(slot_ > 0 ? gWriteStamps[size_t(dbIndex(slot_))] : 0) {}
    ~KeepWriteStamp() {
        if (slot_ > 0) gWriteStamps[size_t(dbIndex(slot_))] = stamp_;
    }
    KeepWriteStamp(const KeepWriteStamp&) = delete;
    KeepWriteStamp& operator=(const KeepWriteStamp&) = delete;

private:
    int32_t slot_;
    uint64_t stamp_;
};
// Every write of a cell goes through here, always to a page of the current
// database.
inline void markDirty(int32_t slot) {
    stampDb(gCurrentDb.slot);
    int32_t& l = slots().pml[slot];
    if (l > 0) l = -l;
}
inline void markClean(int32_t slot) { int32_t& l = slots().pml[slot]; if (l < 0) l = -l; }
inline bool isDirty(int32_t slot) { return slots().pml[slot] < 0; }
// Head of the recency list of a type (0 = empty) and the next older slot.
int32_t listFirst(int32_t type);
int32_t listLast(int32_t type);
// Save mark of a database slot: work-file pages below it belong to the
// saved state and are not overwritten.
int32_t& workSaveMark(int32_t dbSlot);
// Pages loaded from work-file pages below this mark carry handles of an
// earlier session in their first column.
int32_t& workSessionMark(int32_t dbSlot);

// Cell lookups (position of the cell's first word in page memory), for
// reading and for writing (the page marked dirty). A lookup of a cell on
// the memo's page is answered here without a call: most word accesses are
// such lookups.
int32_t a1vpLookup(int32_t cell);
int32_t a1vwLookup(int32_t cell);
// The lookup of a cell on the memo's cell page, answered as the lookup
// answers it (the page's handle is the memo's, the position the product of
// the cell's place on it) and kept as the memo; 0 when the cell lies
// elsewhere or beyond the pool, for the full lookup to answer. Records
// written together sit on one page: their words alternate, and each
// change of cell would otherwise cost the calls of the full lookup. Inlined
// even where the compiler would call it: the record check asks it of every
// record it is given.
[[gnu::always_inline]] inline int32_t memoPagePos(int32_t cell) {
    CurrentDb& c = gCurrentDb;
    // Most lookups ask again for the cell asked last; it lies on the memo page.
    if (cell == c.memo.lastCell && cell > 0) return c.memo.lastPos;
    if (cell <= 0 || c.slot == 0 || c.root == 0 || c.memo.cpNum == 0) return 0;
    const int64_t first = int64_t{c.memo.cpNum - 1} * c.cellsPerPage;
    if (cell - 1 < first || cell - 1 - first >= c.cellsPerPage) return 0;
    if (cell >= poolWord(c.slot, 1, 6)) return 0;
    const int32_t pos = gSlotTables.pmp[c.memo.cpHandle] + static_cast<int32_t>(cell - 1 - first) * c.cellSize;
    c.memo.lastCell = cell;
    c.memo.lastPos = pos;
    return pos;
}
inline int32_t a1vp(int32_t cell) {
    const int32_t pos = memoPagePos(cell);
    return pos != 0 ? pos : a1vpLookup(cell);
}
inline int32_t a1vw(int32_t cell) {
    const int32_t pos = memoPagePos(cell);
    if (pos == 0) return a1vwLookup(cell);
    markDirty(gCurrentDb.memo.cpHandle);
    return pos;
}
int32_t a1va(int32_t p);
int32_t a1va1(int32_t q);
int32_t a1gslot(int32_t type, int32_t* slot);
int32_t a1ldcp(int32_t p, int32_t* slot);
int32_t a1ldl1(int32_t q, int32_t* slot);
int32_t a1ldl2(int32_t r, int32_t* slot);
int32_t a1newcp();
int32_t a1newl1();
int32_t a1newl2();
int32_t a1newrt();
int32_t a1ncpn(int32_t* p);
int32_t a1nl1n(int32_t* q);
int32_t a1nl2n(int32_t* r);
void a1nwpn(int32_t* page);
int32_t a1fpop(int32_t* page);
int32_t a1fpush(int32_t page);
int32_t a1seek(int32_t file, int32_t page0, int32_t method);
int32_t a1dump(int32_t item, const int32_t* range, int32_t level);

// Status-returning walks of the index of the current database. The handle of
// a page (loaded when needed) or the position of its entry in its parent.
// Failures give the loader's code.
int32_t pageHandle(int32_t type, int32_t number, int32_t* handle);
int32_t entryPos(int32_t type, int32_t number, int32_t* position, int32_t* parentSlot);
// Index pages as a file holds them: clears the columns that only mean
// something inside one session (cache handles and work pages).
void clearSessionColumns(int32_t* indexPage);
// True when every work page an index page names lies among the pages saved
// before sessionMark (0 = none).
bool workColumnSaved(const int32_t* indexPage, int32_t sessionMark);
// Releases every cached page of a database slot without writing.
void releaseDbPages(int32_t dbSlot);
// Writes a dirty page of the current database to the work file (fresh page
// when it has none or its page belongs to the saved state) and marks it
// clean. 0, or the file code * 1000 + 8 (seek) / + 9 (write).
int32_t writeToWork(int32_t slot);
struct Io;
Io writeToWorkIo(int32_t slot);

// Page I/O through the file layer, pages numbered from 1. failed: 0 done,
// 1 positioning failed, 2 reading or writing failed; code: the file layer's
// code (-1 for a short read).
struct Io {
    int32_t failed = 0;
    int32_t code = 0;
    explicit operator bool() const { return failed != 0; }
};
// Reads bytes at a byte offset; got receives the bytes read. A short read is
// a failure unless shortOk.
Io readAt(int32_t file, int64_t offset, void* buffer, int32_t bytes, int32_t* got = nullptr,
          bool shortOk = false);
Io writeAt(int32_t file, int64_t offset, const void* buffer, int32_t bytes);
inline Io readPage(int32_t file, int32_t page, void* buffer, int32_t* got = nullptr, bool shortOk = false) {
    return readAt(file, int64_t{page - 1} * kPageBytes, buffer, kPageBytes, got, shortOk);
}
inline Io writePage(int32_t file, int32_t page, const void* buffer) {
    return writeAt(file, int64_t{page - 1} * kPageBytes, buffer, kPageBytes);
}
// A failure as the file code * 1000 + step (stored in azerr), 0 when none.
int32_t composed(Io io, int32_t seekStep, int32_t ioStep);
// A failure as a plain code (stored in azerr), 0 when none.
int32_t plain(Io io, int32_t seekCode, int32_t ioCode);

// ---- cells (cells.cpp) ----

int32_t a2ea(int32_t cell, int32_t* added);
void a2ca(int32_t cell);
void a2gn2b(int32_t cell, int32_t pos, int32_t n, int32_t* values, int32_t* ignored,
            int32_t* nextCell, int32_t* nextPos);
void a2bgnu(int32_t cell, int32_t word, int32_t n, int32_t* values, int32_t* got);
void a2bpn(int32_t cell, int32_t word, int32_t n, const int32_t* values);
void a2bpnu(int32_t cell, int32_t word, int32_t n, const int32_t* values);
int32_t a2qdsz();
int32_t a2TreeRead(int32_t first, int32_t p, int32_t n, int32_t* values);
int32_t a2TreeWrite(int32_t first, int32_t p, int32_t n, const int32_t* values);

// ---- database files (dbfile.cpp) ----

int32_t a2FindGeneration(const char* operation, int32_t* generation);
int32_t a2OpenWork(int32_t id);
int32_t a2CopyDb(int32_t source, int32_t target);
void a2QueryFiles(int32_t id, int32_t* master, int32_t* work);
int32_t a2KernelInfo(int32_t ignored1, int32_t* info, int32_t ignored2, int32_t ignored3, int32_t* flag);
// Flushes every changed page, a new root, a header and page 1 to the work
// file of the current database. fromMaster: build the header on the master
// generation's header (work-file save) instead of a clean page (close).
// 0, 5, 6, 8, 9 or 10.
int32_t flushToWork(bool fromMaster);

// ---- change scan and checks (changes.cpp, checks.cpp) ----

int32_t a2ChangeScan(int32_t minId, int32_t* newList, int32_t newCapacity, int32_t* newCount,
                     int32_t* changedList, int32_t changedCapacity, int32_t* changedCount,
                     int32_t* resume);
int32_t a2ChangeNote(int32_t minId, int32_t* newList, int32_t newCapacity, int32_t* newCount,
                     int32_t* changedList, int32_t changedCapacity, int32_t* changedCount,
                     int32_t cell);
int32_t a2ChangeBase();
int32_t a2FileCheck();
int32_t a2FreeListCheck();
void a2CellDump(int32_t cell);
int32_t a2ChainDump(int32_t cell);

// ---- undo journal hooks (journal.cpp): do nothing until the journal exists ----

// Whether the journal records: its working state words 1 and 2 set and its
// record switch at 0, read in place (the words never move once made).
struct JournalWords {
    const int32_t* state = nullptr;
    const int32_t* recordSwitch = nullptr;
};
extern JournalWords gJournalWords;
void findJournalWords();
inline bool a2urecording() {
    if (gJournalWords.state == nullptr) findJournalWords();
    return gJournalWords.state[1] != 0 && gJournalWords.state[2] != 0 && *gJournalWords.recordSwitch == 0;
}
void a2uinit(int32_t dbNumber);
void a2uswap(int32_t oldId, int32_t newId);
void a2umove(int32_t source, int32_t target);
void a2uclose(int32_t id);
int32_t a2uchain();       // the chain value kept in pool block 1 word 9 at close
int32_t a2ulistHead();    // the list-A head copied into a saved header
// current: the n words about to be overwritten, when the caller has them.
void a2urput0(int32_t cell, int32_t pos, int32_t n, const int32_t* current = nullptr);
void a2urput();
// One word of cell written in place from before to after: a2urput0 and
// a2urput around the write in one call.
void a2urword(int32_t cell, int32_t pos, int32_t before, int32_t after);
void a2urputx();
void a2urcre(int32_t cell);
void a2urdel(int32_t cell);
void a2urins(int32_t cell, int32_t added);
void a2urcut1(int32_t cell);
void a2urcutl(int32_t cell);
// n words of cell from word on, about to be overwritten in place in the tree
// whose first cell is first; values are the new words.
void a2urcell(int32_t first, int32_t cell, int32_t word, int32_t n, const int32_t* values);

}  // namespace kv::store
