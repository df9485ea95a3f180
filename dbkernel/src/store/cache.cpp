// Page cache: maps (database, page) to one of n slots of 8192 bytes.
//
// Invariants
//  - A dirty slot belongs to exactly one database and is written only to that
//    database's work file, never to its master.
//  - A non-zero handle field of an index entry names the slot holding the
//    child; a child leaving by eviction has its parent's field set to 0.
//  - The lookup memo is cleared by every eviction and every release, so it
//    never names a slot that has been reused since it was filled.
//  - Every buffer handed out is all zeros; no stale words of an evicted page
//    reach a new page.
//  - Slots of type 19 are on no recency list and are never evicted.
//  - Index entries and cell words read from a file are never trusted to end
//    the process: a page that cannot be found, read or that fails its check
//    makes the lookup report damage and hand out the scratch cell, a page of
//    zeros after the n page buffers that no slot owns.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>

#include "area/recency.h"
#include "hlwa4/area.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwaz/diag.h"
#include "hlwaz/fatal.h"
#include "hlwaz/status.h"
#include "kvsys/memory.h"
#include "store/kernel.h"

namespace kv::store {

bool workColumnSaved(const int32_t* indexPage, int32_t sessionMark) {
    const int32_t* work = indexPage + kWorkColumn;
    return std::all_of(work, work + kEntries,
                       [&](int32_t page) { return page == 0 || (page >= 2 && page < sessionMark); });
}

void clearSessionColumns(int32_t* indexPage) {
    std::fill_n(indexPage + kHandleColumn, kEntries, 0);
    std::fill_n(indexPage + kWorkColumn, kEntries, 0);
}

constinit SlotTables gSlotTables{};
constinit int32_t* gPageMemory = nullptr;

namespace {

constexpr int32_t kMain = 0, kPartL1 = 1, kPartL2 = 2, kPartRoot = 3;

struct Cache {
    bool ready = false;
    int32_t forced = 0;
    SlotTables& t = gSlotTables;
    std::vector<int32_t> tables;
    std::array<int32_t, 32> pmh{};      // four partition descriptors of 8 words
    std::array<int32_t, 20> pmid{};     // page type -> partition
    std::array<int32_t, 12> afh{};      // recency list headers, type t at t, t + 1
    std::array<int32_t, 8> pph{};       // page-memory descriptor
    int32_t*& memory = gPageMemory;     // reservation of n pages
    int32_t committed = 0;
    int32_t reused = 0;                 // buffers committed by an earlier cache of this memory
    std::array<int32_t, kMaxDatabases> saveMark{};
    std::array<int32_t, kMaxDatabases> sessionMark{};
    std::array<int32_t, kMaxDatabases> damage{};
};

// Made before any code runs: every page change asks for it, and a guard of
// first use on each of those cost more than the question.
constinit Cache gCache{};
Cache& cache() { return gCache; }

int64_t availableBytes() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    int64_t kb = 0;
    std::string unit;
    while (in >> key >> kb) {
        std::getline(in, unit);
        if (key == "MemAvailable:") return kb * 1024;
    }
    long pages = sysconf(_SC_AVPHYS_PAGES);
    long size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? int64_t{pages} * size : 0;
}

int32_t slotCountFromMemory() {
    double n = static_cast<double>(availableBytes()) * (5 / 100.0) / kPageBytes;
    if (n > kMaxSlots) return kMaxSlots;
    return std::max(static_cast<int32_t>(n), kMinSlots);
}

int32_t* partition(int32_t part) { return cache().pmh.data() + 8 * part; }

int32_t takeSlot(int32_t part) {
    int32_t* d = partition(part);
    auto& t = cache().t;
    int32_t slot;
    if (d[6] != 0) {
        slot = -d[6];
        d[6] = t.pmp[slot];
        --d[2];
    } else {
        if (d[1] <= 0) return 0;
        slot = d[5];
        ++d[5];
        --d[1];
    }
    return slot;
}

void releaseSlot(int32_t part, int32_t slot) {
    int32_t* d = partition(part);
    cache().t.pmp[slot] = d[6];
    d[6] = -slot;
    ++d[2];
}

int32_t takeBuffer() {
    auto& h = cache().pph;
    if (h[6] != 0) {
        int32_t pos = -h[6];
        h[6] = *pageWord(pos);
        *pageWord(pos) = 0;
        --h[2];
        return pos;
    }
    if (h[1] <= 0) return 0;
    int32_t pos = h[5];
    h[5] += kPageWords;
    --h[1];
    return pos;
}

// The n page buffers and the scratch page after them.
size_t reservedBytes() { return (size_t(cache().t.n) + 1) * kPageBytes; }
int32_t* scratchPage() { return cache().memory + size_t(cache().t.n) * kPageWords; }

// The buffers of a page cache that was ended, kept for the next one of the
// same size: memory written once is much cheaper to write again than fresh
// memory is to take on (each first touch faults). Its committed buffers are
// cleared again before they are handed out.
struct Spare {
    int32_t* memory = nullptr;
    size_t bytes = 0;
    int32_t committed = 0;
};
Spare& spare() {
    static Spare s;
    return s;
}

void reserve() {
    Cache& c = cache();
    if (c.memory) return;
    Spare& s = spare();
    if (s.memory && s.bytes == reservedBytes()) {
        c.memory = s.memory;
        c.reused = s.committed;
        s = Spare{};
        std::fill_n(scratchPage(), kPageWords, 0);
        c.pph[5] = 1;
        return;
    }
    if (s.memory) kvsys::releaseAddressSpace(s.memory, s.bytes);
    s = Spare{};
    c.reused = 0;
    c.memory = static_cast<int32_t*>(kvsys::reserveAddressSpace(reservedBytes()));
    if (!c.memory || !kvsys::commitPages(scratchPage(), kPageBytes)) {
        m_azext3("a1grow", 1);
        m_azxxx();
    }
    c.pph[5] = 1;
}

// Commits more buffers, a run at a time, with their memory touched at once:
// a fault taken page by page on first write cost more than the words stored
// in them. The buffers are handed out in the same order either way. 1 when
// all n are committed.
int32_t grow() {
    constexpr int32_t kRun = 128;
    Cache& c = cache();
    reserve();
    if (c.committed >= c.t.n) return 1;
    int32_t take = std::min(kRun, c.t.n - c.committed);
    int32_t* first = c.memory + size_t(c.committed) * kPageWords;
    if (c.committed < c.reused) {
        take = std::min(take, c.reused - c.committed);
        std::fill_n(first, size_t(take) * kPageWords, 0);
        c.committed += take;
        c.pph[0] += take;
        c.pph[1] += take;
        return 0;
    }
    if (!kvsys::commitPages(first, size_t(take) * kPageBytes)) {
        take = 1;
        if (!kvsys::commitPages(first, kPageBytes)) return 1;
    }
#ifdef MADV_POPULATE_WRITE
    // Only a hint: without it the pages fault in as they are first written.
    ::madvise(first, size_t(take) * kPageBytes, MADV_POPULATE_WRITE);
#endif
    c.committed += take;
    c.pph[0] += take;
    c.pph[1] += take;
    return 0;
}

int32_t* listHeader(int32_t type) { return cache().afh.data() + type; }
// Moves a slot to the front of its recency list (pmn names the next older
// slot, pmo the next newer): it runs on every change of page, so inline
// rather than through the exported entry.
inline void makeFirst(int32_t type, int32_t slot) {
    auto& t = cache().t;
    kv::area::RecencyLinks{listHeader(type), t.pmn + 1, t.pmo + 1}.moveToFront(slot);
}
void unlist(int32_t type, int32_t slot) {
    auto& t = cache().t;
    m_a0ad(listHeader(type), t.pmn + 1, t.pmo + 1, slot);
}

int32_t& word(int32_t pos) { return *pageWord(pos); }

// The cell pages looked up last, with the slots of their level-1 pages:
// records written together alternate among a few pages, and each change of
// the memo's page would otherwise walk the index from level 2. Taken only
// under the memo epoch and database it was learnt in, and only while the
// slots still hold those pages.
struct RecentPage {
    int32_t db = 0, cp = 0, cpSlot = 0, l1Slot = 0;
};
// Placed by a hash of the page number rather than searched: the search's
// branches mispredicted on most changes of page. The few pages a run of
// records alternates among seldom share a place, and one that loses its
// place is found the long way.
struct RecentPages {
    static constexpr int32_t kSize = 64;
    uint64_t epoch = 0;
    std::array<RecentPage, kSize> page{};
    static size_t placeOf(int32_t p) { return size_t((uint32_t(p) * 0x9E3779B1u) >> 26); }
};
constinit RecentPages gRecentPages{};
RecentPages& recentPages() { return gRecentPages; }
void forgetRecentPages() { recentPages() = RecentPages{}; }

// The slot of cell page p when it is among the recent pages, with the memo
// and the recency lists left as the walk of the index would leave them; 0
// when it is not.
int32_t recentCellPage(int32_t p) {
    RecentPages& r = recentPages();
    CurrentDb& c = cur();
    if (r.epoch != memoEpoch() || c.root == 0) return 0;
    const RecentPage* e = &r.page[RecentPages::placeOf(p)];
    if (e->cp != p || e->db != c.id) e = nullptr;
    // The slot is checked too: a page never has two, and a slot still
    // naming p of this database is the one the index names.
    const auto& t = cache().t;
    if (e == nullptr || t.pmv[e->cpSlot] != c.slot || std::abs(t.pml[e->cpSlot]) != p) return 0;
    const int32_t up = (p - 1) / kEntries + 1;
    if (c.memo.l1Num != up) {
        const int32_t up2 = (up - 1) / kEntries + 1;
        if (c.memo.l2Num != up2) {
            const int32_t h2 = word(t.pmp[c.root] + up2 - 1);
            if (h2 == 0) return 0;
            c.memo.l2Num = up2;
            c.memo.l2Handle = h2;
            makeFirst(kLevel2, h2);
        }
        c.memo.l1Num = up;
        c.memo.l1Handle = e->l1Slot;
        makeFirst(kLevel1, e->l1Slot);
    }
    c.memo.cpNum = p;
    c.memo.cpHandle = e->cpSlot;
    c.memo.lastCell = 0;
    makeFirst(kCellPage, e->cpSlot);
    return e->cpSlot;
}

void rememberCellPage(int32_t p, int32_t slot) {
    RecentPages& r = recentPages();
    const uint64_t epoch = memoEpoch();
    if (r.epoch != epoch) {
        r = RecentPages{};
        r.epoch = epoch;
    }
    const CurrentDb& c = cur();
    if (c.memo.l1Num != (p - 1) / kEntries + 1) return;
    r.page[RecentPages::placeOf(p)] = {c.id, p, slot, c.memo.l1Handle};
}

const char* entryName(int32_t type) { return type == kCellPage ? "a1va" : "a1va1"; }

// Evicts a page of the list of type t (0, 3 or 6) and hands its slot back.
int32_t evict(int32_t t, int32_t* out) {
    auto& s = cache().t;
    const int32_t first = listHeader(t)[0];
    const int32_t last = listHeader(t)[1];
    if (last == 0) return kv::fail(4);
    // Level-1 pages have 20 slots, nearly all dirty under a large write: a
    // clean page sought among all of them is one just loaded, needed again at
    // once. Past the 10 oldest the oldest is written instead.
    const int32_t limit = t == kCellPage ? 400 : t == kLevel1 ? 10 : 1000;
    int32_t victim = 0;
    int32_t examined = 0;
    for (int32_t e = last; e != 0 && examined < limit; e = s.pmo[e], ++examined) {
        if (s.pml[e] > 0 && e != first) {
            victim = e;
            break;
        }
    }
    const bool write = victim == 0;
    if (write) {
        for (int32_t e = last; e != 0; e = s.pmo[e]) {
            if (s.pml[e] != 0) {
                victim = e;
                break;
            }
        }
        if (victim == 0) return kv::fail(4);
    }
    CurrentDbGuard guard;
    const int32_t owner = s.pmv[victim];
    if (owner != cur().slot) {
        const int32_t id = idOfSlot(owner);
        a2uswap(cur().id, id);
        selectDb(id);
    }
    if (write && s.pml[victim] < 0) {
        if (int32_t st = writeToWork(victim); st != 0) return st;
    }
    const int32_t number = std::abs(s.pml[victim]);
    int32_t pos = 0, parent = 0;
    // The parent could not be read back: its entry would keep naming this slot.
    if (int32_t st = entryPos(t, number, &pos, &parent); st != 0) return damaged(entryName(t), st * 1000 + 3);
    word(pos) = 0;
    markDirty(parent);
    unlist(t, victim);
    clearMemo();
    *out = victim;
    return 0;
}

// The words a cell page keeps about its own cells, checked when the page is
// read: links and back links name cells the pool has handed out, never the
// cell itself; a free cell's link names a cell of the pool too, and only the
// last cell of each list of free cells ends it, so more ends than there are
// such lists mean zeros where cells were. Kind 1 cells keep data in those words.
bool cellPageValid(const int32_t* page, int32_t number) {
    // The free list and the undo journal's two parked lists each end in one
    // cell; more ends than that on a page are zeros where cells were. A cell
    // with word 2 zero and a link to a cell of the pool is inside a parked
    // chain, which a save keeps in the file.
    constexpr int32_t kListEnds = 3;
    const CurrentDb& c = cur();
    if (pool(1, 5) == 1) return true;
    const int64_t high = pool(1, 6);
    const int64_t first = int64_t{number - 1} * c.cellsPerPage + 1;
    int32_t listEnds = 0;
    for (int32_t i = 0; i < c.cellsPerPage && first + i < high; ++i) {
        const int64_t cell = first + i;
        const int32_t link = page[size_t(i) * size_t(c.cellSize)];
        const int32_t back = c.cellSize > 1 ? page[size_t(i) * size_t(c.cellSize) + 1] : 0;
        if (link >= high || link == cell || back >= high || back == cell) return false;
        if (back == 0 && (link <= -high || (link == 0 && ++listEnds > kListEnds))) return false;
    }
    return true;
}

// Every child an index page has (a number the pool has handed out) is in the
// cache or has a page in one of the files; zeros where entries were fail.
bool indexPageValid(const int32_t* page, int32_t type, int32_t number) {
    const int32_t next = type == kLevel1 ? pool(2, 6) : pool(3, 6);
    const int64_t first = int64_t{number - 1} * kEntries + 1;
    for (int32_t e = 0; e < kEntries && first + e < next; ++e)
        if (page[kHandleColumn + e] == 0 && page[kMasterColumn + e] < 2 && page[kWorkColumn + e] < 2) return false;
    return true;
}

// Reads the page of an index entry into slot: from the work file when the
// entry names a work page, else from the master.
int32_t loadInto(int32_t slot, int32_t entry, int32_t type, int32_t number) {
    const int32_t workPage = word(entry + 2 * kEntries);
    const int32_t masterPage = word(entry + kEntries);
    int32_t* buffer = slotPage(slot);
    if (workPage != 0) {
        if (int32_t st = composed(readPage(cur().work, workPage, buffer), 8, 9); st != 0) return st;
        if (type == kCellPage && !cellPageValid(buffer, number)) return kv::fail(11);
        if (type != kCellPage && workPage < workSessionMark(cur().slot)) {
            // Saved by an earlier session: its handles are stale, and its work
            // pages must lie among the pages that session saved.
            std::fill_n(buffer + kHandleColumn, kEntries, 0);
            if (!workColumnSaved(buffer, workSessionMark(cur().slot))) return kv::failFrom(-1, 9);
        }
        if (type != kCellPage && !indexPageValid(buffer, type, number)) return kv::fail(11);
        return 0;
    }
    if (masterPage <= 0) return kv::failFrom(-1, 6);
    if (int32_t st = composed(readPage(cur().master, masterPage, buffer), 5, 6); st != 0) return st;
    if (type == kCellPage && !cellPageValid(buffer, number)) return kv::fail(11);
    // The master keeps no cache handles and no work pages; whatever those
    // columns hold in the file must not be taken for slots or pages of ours.
    if (type != kCellPage) clearSessionColumns(buffer);
    if (type != kCellPage && !indexPageValid(buffer, type, number)) return kv::fail(11);
    return 0;
}

int32_t load(int32_t type, int32_t number, int32_t* out, const char* label) {
    int32_t slot = 0;
    if (int32_t st = a1gslot(type, &slot); st != 0) return st;
    int32_t pos = 0, parent = 0;
    int32_t st = entryPos(type, number, &pos, &parent);
    if (st == 0) st = loadInto(slot, pos, type, number);
    if (st != 0) {
        m_aziout(label, &number, 1);
        m_a1fpm(slot);
        return st;
    }
    cache().t.pml[slot] = number;
    word(pos) = slot;
    markDirty(parent);
    *out = slot;
    return 0;
}

// Lookup of a cell; 0 or a code (1, 2, loader * 1000 + 3).
int32_t lookup(int32_t cell, bool write, int32_t* out) {
    CurrentDb& c = cur();
    if (!currentOpen()) return 6;
    if (cell <= 0) return 1;
    // Whether the cell lies on the memo's cell page, by a product: a
    // division on every lookup cost more than the rest of it.
    const int32_t k = c.cellsPerPage;
    const int64_t memoFirst = int64_t{c.memo.cpNum - 1} * k;
    const bool onMemoPage = c.memo.cpNum != 0 && cell - 1 >= memoFirst && cell - 1 - memoFirst < k;
    // The memo's cell page moves on when a page is created without a lookup:
    // the last cell is then no longer on it.
    if (cell == c.memo.lastCell && c.memo.lastCell != 0 && onMemoPage) {
        if (write) markDirty(c.memo.cpHandle);
        *out = c.memo.lastPos;
        return 0;
    }
    if (cell >= pool(1, 6)) return 2;
    const int32_t p = onMemoPage ? c.memo.cpNum : (cell - 1) / k + 1;
    // The memo's page and the recent pages as pageHandle answers them, without
    // its call: a change among a few pages is the common change of page.
    int32_t h = onMemoPage ? c.memo.cpHandle : recentCellPage(p);
    if (h == 0) {
        if (int32_t st = pageHandle(kCellPage, p, &h); st != 0) return st * 1000 + 3;
    }
    const int32_t pos = cache().t.pmp[h] + ((cell - 1) - (p - 1) * k) * c.cellSize;
    c.memo.lastCell = cell;
    c.memo.lastPos = pos;
    if (write) markDirty(h);
    *out = pos;
    return 0;
}

// A page number outside the pool is the caller's; an index page that cannot
// be read is the file's.
int32_t entryFatal(int32_t type, int32_t number, const char* name) {
    const int32_t block = type == kCellPage ? 2 : 3;
    if (number < 1) stop(name, 1);
    if (number >= pool(block, 6)) stop(name, 2);
    int32_t pos = 0, parent = 0;
    if (int32_t st = entryPos(type, number, &pos, &parent); st != 0) {
        damaged(name, st * 1000 + 3);
        return scratchCell();
    }
    return pos;
}

}  // namespace

int32_t listFirst(int32_t type) { return listHeader(type)[0]; }
int32_t listLast(int32_t type) { return listHeader(type)[1]; }
int32_t& workSaveMark(int32_t dbSlot) { return cache().saveMark[dbIndex(dbSlot)]; }
int32_t& workSessionMark(int32_t dbSlot) { return cache().sessionMark[dbIndex(dbSlot)]; }
int32_t& damageOf(int32_t dbSlot) { return cache().damage[dbIndex(dbSlot)]; }

int32_t damaged(const char* name, int32_t code) {
    azerr = code;
    if (cur().slot != 0 && damageOf(cur().slot) == 0) {
        damageOf(cur().slot) = code;
        m_azcout("DATABASE DAMAGED", name);
        m_aziout1("DATABASE DAMAGE CODE", code);
    }
    return code;
}

int32_t scratchCell() {
    reserve();
    std::fill_n(scratchPage(), kPageWords, 0);
    return static_cast<int32_t>(size_t(cache().t.n) * kPageWords + 1);
}


// Pages are read at their offset straight into their buffers: a miss costs
// one page of reading, not a refill of the file layer's read buffer. The
// positioned read leaves the file pointer and that buffer as they were.
Io readAt(int32_t file, int64_t offset, void* buffer, int32_t bytes, int32_t* got, bool shortOk) {
    const aiFileHandle fd = m_aicGetFileHandle(file);
    if (fd < 0 || offset < 0) return {1, kv::fail(fd < 0 ? -1 : -2)};
    auto* out = static_cast<char*>(buffer);
    int32_t n = 0;
    while (n < bytes) {
        const ssize_t r = ::pread(static_cast<int>(fd), out + n, size_t(bytes - n), off_t(offset + n));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return {2, kv::fail(-1)};
        if (r == 0) break;
        n += static_cast<int32_t>(r);
    }
    if (got) *got = n;
    if (n < bytes && !shortOk) return {2, -1};
    return {};
}

Io writeAt(int32_t file, int64_t offset, const void* buffer, int32_t bytes) {
    int32_t high = static_cast<int32_t>(offset >> 32);
    if (m_aiclsk2(file, static_cast<int32_t>(offset & 0xFFFFFFFF), &high, 0) != 0) return {1, azerr};
    if (int32_t st = m_aicwr(file, buffer, bytes); st != 0) return {2, st};
    return {};
}

int32_t composed(Io io, int32_t seekStep, int32_t ioStep) {
    if (!io) return 0;
    return kv::failFrom(io.code, io.failed == 1 ? seekStep : ioStep);
}

int32_t plain(Io io, int32_t seekCode, int32_t ioCode) {
    if (!io) return 0;
    return kv::fail(io.failed == 1 ? seekCode : ioCode);
}

int32_t pageHandle(int32_t type, int32_t number, int32_t* handle) {
    CurrentDb& c = cur();
    auto& t = cache().t;
    switch (type) {
    case kRoot:
        *handle = c.root;
        return 0;
    case kLevel2: {
        if (c.memo.l2Num == number && c.memo.l2Num != 0) {
            *handle = c.memo.l2Handle;
            return 0;
        }
        int32_t h = word(t.pmp[c.root] + number - 1);
        if (h == 0) {
            if (int32_t st = a1ldl2(number, &h); st != 0) return st;
        }
        c.memo.l2Num = number;
        c.memo.l2Handle = h;
        makeFirst(kLevel2, h);
        *handle = h;
        return 0;
    }
    case kLevel1:
    case kCellPage: {
        const bool level1 = type == kLevel1;
        int32_t& memoNum = level1 ? c.memo.l1Num : c.memo.cpNum;
        if (memoNum == number && number != 0) {
            *handle = level1 ? c.memo.l1Handle : c.memo.cpHandle;
            return 0;
        }
        if (!level1 && number > 0) {
            if (const int32_t h = recentCellPage(number); h != 0) {
                *handle = h;
                return 0;
            }
        }
        int32_t pos = 0, parent = 0;
        if (int32_t st = entryPos(type, number, &pos, &parent); st != 0) return st;
        int32_t h = word(pos);
        if (h == 0) {
            int32_t st = level1 ? a1ldl1(number, &h) : a1ldcp(number, &h);
            if (st != 0) return st;
        }
        if (level1) {
            c.memo.l1Num = number;
            c.memo.l1Handle = h;
        } else {
            c.memo.cpNum = number;
            c.memo.cpHandle = h;
            c.memo.lastCell = 0;
        }
        makeFirst(type, h);
        if (!level1) rememberCellPage(number, h);
        *handle = h;
        return 0;
    }
    default:
        return kv::fail(1);
    }
}

int32_t entryPos(int32_t type, int32_t number, int32_t* position, int32_t* parentSlot) {
    auto& t = cache().t;
    if (type == kLevel2) {
        *parentSlot = cur().root;
        *position = t.pmp[cur().root] + number - 1;
        return 0;
    }
    const int32_t up = (number - 1) / kEntries + 1;
    int32_t h = 0;
    if (int32_t st = pageHandle(type == kLevel1 ? kLevel2 : kLevel1, up, &h); st != 0) return st;
    *parentSlot = h;
    *position = t.pmp[h] + (number - 1) - (up - 1) * kEntries;
    return 0;
}

Io writeToWorkIo(int32_t slot) {
    auto& t = cache().t;
    const int32_t type = t.pmt[slot];
    const int32_t number = std::abs(t.pml[slot]);
    int32_t pos = 0, parent = 0;
    if (int32_t st = entryPos(type, number, &pos, &parent); st != 0)
        return {2, damaged(entryName(type), st * 1000 + 3)};
    int32_t page = word(pos + 2 * kEntries);
    if (page < 1 || page < workSaveMark(cur().slot)) {
        a1nwpn(&page);
        word(pos + 2 * kEntries) = page;
        markDirty(parent);
    }
    Io io = writePage(cur().work, page, slotPage(slot));
    if (!io) markClean(slot);
    return io;
}

int32_t writeToWork(int32_t slot) { return composed(writeToWorkIo(slot), 8, 9); }

void releaseDbPages(int32_t dbSlot) {
    stampDb(dbSlot);
    auto& t = cache().t;
    for (int32_t s = 1; s <= t.n; ++s)
        if (t.pmv[s] == dbSlot) m_a1fpm(s);
    poolWord(dbSlot, 5, 9) = 0;
    poolWord(dbSlot, 5, 10) = 0;
}

int32_t a1gslot(int32_t type, int32_t* out) {
    Cache& c = cache();
    auto& t = c.t;
    const int32_t part = c.pmid[std::clamp(type, 0, 19)];
    int32_t slot = takeSlot(part);
    if (slot != 0) {
        int32_t buffer = takeBuffer();
        if (buffer == 0 && grow() == 0) buffer = takeBuffer();
        if (buffer == 0) {
            releaseSlot(part, slot);
            slot = 0;
        } else {
            t.pmp[slot] = buffer;
        }
    }
    if (slot == 0) {
        const int32_t list = type == kLevel2 ? kLevel2 : type == kLevel1 ? kLevel1 : kCellPage;
        if (int32_t st = evict(list, &slot); st != 0) return st;
        std::fill_n(slotPage(slot), kPageWords, 0);
    }
    t.pmt[slot] = type;
    t.pmv[slot] = cur().slot;
    t.pml[slot] = 0;
    t.pmn[slot] = t.pmo[slot] = 0;
    if (type < kPinned) makeFirst(type, slot);
    *out = slot;
    return 0;
}

int32_t a1ldcp(int32_t p, int32_t* slot) { return load(kCellPage, p, slot, " p-page idx1 "); }
int32_t a1ldl1(int32_t q, int32_t* slot) { return load(kLevel1, q, slot, " a-page idx "); }
int32_t a1ldl2(int32_t r, int32_t* slot) { return load(kLevel2, r, slot, " a1-page idx "); }

// Cell ids come from other cells' words as often as from callers: a bad one,
// like a page that cannot be had, is damage. Only a lookup without an open
// database is the caller's error.
int32_t a1vpLookup(int32_t cell) {
    int32_t pos = 0;
    if (int32_t st = lookup(cell, false, &pos); st != 0) {
        if (st == 6) stop("a1vp", st);
        damaged("a1vp", st);
        return scratchCell();
    }
    return pos;
}

int32_t a1vwLookup(int32_t cell) {
    int32_t pos = 0;
    if (int32_t st = lookup(cell, true, &pos); st != 0) {
        m_aziout("idx", &cell, 1);
        if (st == 6) stop("a1vw", st);
        damaged("a1vw", st);
        return scratchCell();
    }
    return pos;
}

int32_t a1va(int32_t p) { return entryFatal(kCellPage, p, "a1va"); }
int32_t a1va1(int32_t q) { return entryFatal(kLevel1, q, "a1va1"); }

namespace {
// Sets a new child's entry: handle, no file pages, made in memory. A parent
// that cannot be read back is damage; the new page is then given up.
int32_t setNewEntry(int32_t type, int32_t number, int32_t slot) {
    int32_t pos = 0, parent = 0;
    if (int32_t st = entryPos(type, number, &pos, &parent); st != 0) {
        m_a1fpm(slot);
        return damaged(entryName(type), st * 1000 + 3);
    }
    word(pos) = slot;
    word(pos + kEntries) = 0;
    word(pos + 2 * kEntries) = 0;
    word(pos + 3 * kEntries) = kNewStamp;
    markDirty(parent);
    return 0;
}
}  // namespace

int32_t a1newcp() {
    int32_t slot = 0, p = 0;
    if (int32_t st = a1gslot(kCellPage, &slot); st != 0) return st;
    if (int32_t st = a1ncpn(&p); st != 0) {
        m_a1fpm(slot);
        return st;
    }
    cache().t.pml[slot] = -p;
    // A page number handed out again must not find the slot it had.
    forgetRecentPages();
    if (int32_t st = setNewEntry(kCellPage, p, slot); st != 0) return st;
    cur().memo.cpNum = p;
    cur().memo.cpHandle = slot;
    cur().memo.lastCell = 0;
    pool(1, 1) += cur().cellsPerPage;
    pool(1, 2) = cur().cellsPerPage;
    return 0;
}

int32_t a1newl1() {
    int32_t slot = 0, q = 0;
    if (int32_t st = a1gslot(kLevel1, &slot); st != 0) return st;
    if (int32_t st = a1nl1n(&q); st != 0) {
        m_a1fpm(slot);
        return st;
    }
    cache().t.pml[slot] = -q;
    if (int32_t st = setNewEntry(kLevel1, q, slot); st != 0) return st;
    cur().memo.l1Num = q;
    cur().memo.l1Handle = slot;
    pool(2, 1) += kEntries;
    pool(2, 2) = kEntries;
    return 0;
}

int32_t a1newl2() {
    int32_t slot = 0, r = 0;
    if (int32_t st = a1gslot(kLevel2, &slot); st != 0) return st;
    if (int32_t st = a1nl2n(&r); st != 0) {
        m_a1fpm(slot);
        return st;
    }
    cache().t.pml[slot] = -r;
    if (int32_t st = setNewEntry(kLevel2, r, slot); st != 0) return st;
    cur().memo.l2Num = r;
    cur().memo.l2Handle = slot;
    pool(3, 1) += kEntries;
    pool(3, 2) = kEntries;
    return 0;
}

int32_t a1newrt() {
    int32_t slot = 0;
    if (int32_t st = a1gslot(kRoot, &slot); st != 0) return st;
    cb(3) = slot;
    cur().root = slot;
    cache().t.pml[slot] = -1;
    pool(4, 1) += kEntries;
    pool(4, 2) = kEntries;
    return 0;
}

int32_t a1ncpn(int32_t* p) {
    if (pool(2, 2) == 0 && a1newl1() != 0) return kv::fail(1);
    *p = pool(2, 6);
    ++pool(2, 6);
    --pool(2, 2);
    return 0;
}

int32_t a1nl1n(int32_t* q) {
    if (pool(3, 2) == 0 && a1newl2() != 0) return kv::fail(1);
    *q = pool(3, 6);
    ++pool(3, 6);
    --pool(3, 2);
    return 0;
}

int32_t a1nl2n(int32_t* r) {
    if (pool(4, 2) == 0) return kv::fail(1);
    *r = pool(4, 6);
    ++pool(4, 6);
    --pool(4, 2);
    return 0;
}

void a1nwpn(int32_t* page) {
    *page = pool(6, 6);
    ++pool(6, 6);
}

int32_t a1fpop(int32_t* page) {
    if (pool(5, 7) == 0) {
        *page = pool(5, 6);
        ++pool(5, 6);
        return 0;
    }
    int32_t h = pool(5, 9);
    if (h == 0) {
        if (int32_t st = a1gslot(kPinned, &h); st != 0) return st;
        if (int32_t st = composed(readPage(cur().master, pool(5, 7), slotPage(h)), 5, 6); st != 0) {
            m_a1fpm(h);
            return st;
        }
        pool(5, 9) = h;
    }
    int32_t* stack = slotPage(h);
    const int32_t m = stack[1];
    *page = stack[m + 1];
    --stack[1];
    --pool(5, 3);
    if (stack[1] == 0) {
        pool(5, 7) = stack[0];
        if (pool(5, 7) == 0) {
            m_a1fpm(h);
            pool(5, 9) = 0;
        } else if (int32_t st = composed(readPage(cur().master, pool(5, 7), stack), 5, 6); st != 0) {
            m_a1fpm(h);
            pool(5, 9) = 0;
            return st;
        }
    }
    return 0;
}

int32_t a1fpush(int32_t page) {
    int32_t h = pool(5, 9);
    if (h != 0 && slotPage(h)[1] < kDirectoryPerPage) {
        int32_t* stack = slotPage(h);
        stack[stack[1] + 2] = page;
        ++stack[1];
        ++pool(5, 3);
        return 0;
    }
    if (h != 0) {
        int32_t* stack = slotPage(h);
        if (int32_t st = composed(writePage(cur().master, stack[2], stack), 5, 6); st != 0) return st;
    } else if (int32_t st = a1gslot(kPinned, &h); st != 0) {
        return st;
    }
    int32_t* stack = slotPage(h);
    std::fill_n(stack, kPageWords, 0);
    stack[0] = pool(5, 7);
    stack[1] = 1;
    stack[2] = page;
    pool(5, 7) = page;
    pool(5, 9) = h;
    ++pool(5, 3);
    return 0;
}

int32_t a1seek(int32_t file, int32_t page0, int32_t method) {
    const int64_t offset = int64_t{page0} * kPageBytes;
    int32_t high = static_cast<int32_t>(offset >> 32);
    return m_aiclsk2(file, static_cast<int32_t>(offset & 0xFFFFFFFF), &high, method);
}

const int32_t* blockDescriptor();

int32_t a1dump(int32_t item, const int32_t* range, int32_t level) {
    Cache& c = cache();
    auto& t = c.t;
    const int32_t offset = range ? range[0] : 0;
    const int32_t count = range ? range[1] : 0;
    auto table = [&](const char* name, const int32_t* base, int32_t size) {
        if (level <= 1) return;
        const int32_t from = std::clamp(offset, 0, size);
        m_aziout(name, base + from, std::clamp(count, 0, size - from));
    };
    const int32_t n1 = t.n + 1;
    switch (item) {
    case 1: m_aziout("a1vcbb", reinterpret_cast<const int32_t*>(&cur()), 21); return 0;
    case 2: m_aziout("a1hh", blockDescriptor(), 10); return 0;
    case 3: table("a1h", blockTable(), kTableWords); return 0;
    case 4: m_aziout("a1pmid", c.pmid.data(), 20); return 0;
    case 5: m_aziout("a1afh", c.afh.data(), 12); return 0;
    case 6: m_aziout("a1pmh", c.pmh.data(), 32); return 0;
    case 7: if (t.pmp) table("a1pmp", t.pmp + 1, n1 - 1); return 0;
    case 8: if (t.pml) table("a1pml", t.pml + 1, n1 - 1); return 0;
    case 9: if (t.pmt) table("a1pmt", t.pmt + 1, n1 - 1); return 0;
    case 10: if (t.pmv) table("a1pmv", t.pmv + 1, n1 - 1); return 0;
    case 11: if (t.pmn) table("a1pmn", t.pmn + 1, n1 - 1); return 0;
    case 12: if (t.pmo) table("a1pmo", t.pmo + 1, n1 - 1); return 0;
    case 13: m_aziout("a1pph", c.pph.data(), 8); return 0;
    case 14: if (c.memory) table("a1pp", c.memory, c.committed * kPageWords); return 0;
    case 15:
        if (level > 0 && range) m_aziout1("a1pp", m_a1vc(range[0]));
        return 0;
    case 16:
        if (cur().slot != 0) m_aziout("plh", &pool(1, 1), 10);
        return 0;
    default: return 1;
    }
}

}  // namespace kv::store

using namespace kv::store;

KV_BEGIN_C

void m_a1init(void) {
    Cache& c = cache();
    if (c.ready) return;
    const int32_t n = c.forced > 0 ? std::clamp(c.forced, kMinSlots, kMaxSlots) : slotCountFromMemory();
    c.tables.assign(size_t(6) * (n + 1), 0);
    int32_t* base = c.tables.data();
    c.t = SlotTables{n, base, base + (n + 1), base + 2 * (n + 1), base + 3 * (n + 1),
                     base + 4 * (n + 1), base + 5 * (n + 1)};
    // Every lookup of a cell page goes through its level-1 index page, which
    // maps 512 cell pages: a large cache keeps twice the level-1 pages its
    // cell pages need, so that cells spread over a large database (free
    // cells reused after many deletes) do not reload an index page for
    // nearly every lookup. Small caches keep 20, as they always had.
    const int32_t level1 = std::max(20, n / 256);
    const int32_t sizes[4] = {n - 20 - level1, level1, 10, 10};
    const int32_t firsts[4] = {1, n - 19 - level1, n - 19, n - 9};
    for (int32_t p = 0; p < 4; ++p) {
        int32_t* d = partition(p);
        d[0] = d[1] = sizes[p];
        d[2] = 0;
        d[3] = 1;
        d[4] = 1;
        d[5] = firsts[p];
        d[6] = 0;
        d[7] = 0;
    }
    c.pmid.fill(kMain);
    c.pmid[kLevel1] = kPartL1;
    c.pmid[kLevel2] = kPartL2;
    c.pmid[kRoot] = kPartRoot;
    c.afh.fill(0);
    c.pph = {0, 0, 0, kPageWords, 1, 0, 0, 0};
    c.memory = nullptr;
    c.committed = 0;
    c.reused = 0;
    c.ready = true;
}

void m_a1term(void) {
    Cache& c = cache();
    if (!c.ready) return;
    if (c.memory) {
        Spare& s = spare();
        if (s.memory) kvsys::releaseAddressSpace(s.memory, s.bytes);
        s = Spare{c.memory, reservedBytes(), std::max(c.committed, c.reused)};
    }
    c.memory = nullptr;
    c.committed = 0;
    c.reused = 0;
    c.tables.clear();
    c.tables.shrink_to_fit();
    c.t = SlotTables{};
    c.pph[0] = c.pph[1] = c.pph[2] = c.pph[5] = c.pph[6] = 0;
    c.ready = false;
    clearMemo();
}

int32_t m_a1SetSlotCount(int32_t count) {
    const int32_t previous = cache().forced;
    cache().forced = std::max(count, 0);
    return previous;
}

int32_t m_a1QuerySlotCount(void) { return cache().ready ? cache().t.n : 0; }

int32_t m_a1vc(int32_t cell) {
    m_a2Protect(1);
    int32_t pos = 0;
    if (int32_t st = lookup(cell, false, &pos); st != 0) {
        m_a2Protect(0);
        // A bad id is the question's answer; a page that cannot be had is damage.
        if (st != 1 && st != 2 && st != 6) return damaged("a1vc", st), 0;
        azerr = st;
        return 0;
    }
    m_a2Protect(0);
    if (word(pos + 1) == 0) {
        azerr = 4;
        return 0;
    }
    return pos;
}

void m_a1fpm(int32_t slot) {
    Cache& c = cache();
    auto& t = c.t;
    if (!c.ready || slot < 1 || slot > t.n || t.pmv[slot] == 0) return;
    const int32_t pos = t.pmp[slot];
    int32_t* buffer = pageWord(pos);
    std::fill_n(buffer + 1, kPageWords - 1, 0);
    buffer[0] = c.pph[6];
    c.pph[6] = -pos;
    ++c.pph[2];
    const int32_t type = t.pmt[slot];
    if (type < kPinned) unlist(type, slot);
    releaseSlot(c.pmid[std::clamp(type, 0, 19)], slot);
    t.pml[slot] = 0;
    t.pmv[slot] = 0;
    clearMemo();
}

KV_END_C
