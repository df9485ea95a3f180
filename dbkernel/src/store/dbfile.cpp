// Database files: master and work files of 8192-byte pages, generations,
// open, close and the work-file flush.
//
// Invariants
//  - The master changes only in TO and OVER, and every page those write is a
//    page no committed generation names; page 1 (the directory) is written
//    last, so a failed close leaves every committed generation as it was.
//  - The work file's page 1 is written last in a flush and names a header
//    whose pages were all written before it.
//  - A failed close leaves the database open with its changes in the cache.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwaz/status.h"
#include "kvsys/clock.h"
#include "store/kernel.h"

namespace kv::store {
namespace {

using Page = std::array<int32_t, kPageWords>;

// Makes id current for the rest of the caller's scope (with a guard there).
void enter(int32_t id) {
    if (cur().id != id) a2uswap(cur().id, id);
    selectDb(id);
}

// A pinned cache page used as a buffer, given back on every path.
class Buffer {
public:
    Buffer() = default;
    ~Buffer() { release(); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    bool take() { return a1gslot(kPinned, &slot_) == 0; }
    int32_t* words() const { return slotPage(slot_); }
    void release() {
        if (slot_ != 0) m_a1fpm(slot_);
        slot_ = 0;
    }

private:
    int32_t slot_ = 0;
};

void setPool(int32_t block, const int32_t* words) { std::copy_n(words, 10, &pool(block, 1)); }
void getPool(int32_t block, int32_t* words) { std::copy_n(&pool(block, 1), 10, words); }
void templatePool(int32_t block, int32_t next) {
    int32_t w[10] = {0, 0, 0, 1, 1, next, 0, 0, 0, 0};
    setPool(block, w);
}

bool headerValid(const int32_t* page) {
    return page[2] == kMagic && page[3] <= dbVersion() + 100;
}

// A generation header whose cell pool names an impossible cell size or kind
// would make every lookup divide by zero or walk nonsense.
bool cellPoolValid(const int32_t* header) {
    const int32_t size = header[12 + 3], kind = header[12 + 4];
    return size >= 1 && size <= kPageWords && kind >= 1 && kind <= 3;
}

// Sets up an empty database: templates and a new root.
int32_t newDatabase() {
    const int32_t size = pool(1, 4), kind = pool(1, 5);
    int32_t p1[10] = {0, 0, 0, size, kind, 1, 0, 0, 0, 0};
    setPool(1, p1);
    templatePool(2, 1);
    templatePool(3, 1);
    templatePool(4, 1);
    templatePool(5, 2);
    templatePool(6, 2);
    const int32_t words[7] = {0, 0, 0, 1, 0, 0, 0};
    std::copy_n(words, 7, &cb(4));
    refreshCurrent();
    if (a1newrt() != 0) return kv::fail(5);
    return 0;
}

// Page number of the header of generation g: page holds page 1 on entry and
// is used to read continuation pages. 0 with *missing when a continuation
// page is missing; *io tells a failed read.
int32_t directoryEntry(int32_t file, int32_t* page, int32_t g, Io* io, bool* missing = nullptr) {
    *io = Io{};
    if (g <= kDirectoryInPage1) return page[15 + g - 1];
    const int32_t k = 1 + (g - kDirectoryInPage1 - 1) / kDirectoryPerPage;
    const int32_t at = 3 + (g - kDirectoryInPage1 - 1) % kDirectoryPerPage;
    for (int32_t i = 0; i < k; ++i) {
        const int32_t next = page[0];
        if (next == 0) {
            if (missing) *missing = true;
            return 0;
        }
        if ((*io = readPage(file, next, page))) return 0;
    }
    return page[at - 1];
}

void putTime(int32_t* words, const kvsys::CivilTime& t) {
    words[0] = t.year;
    words[1] = t.month;
    words[2] = t.day;
    words[3] = t.hour;
    words[4] = t.minute;
    words[5] = t.second;
}

enum class CloseMode { kNone, kOver, kTo, kCancel, kWork };

CloseMode parseMode(const char* mode) {
    if (!mode) return CloseMode::kNone;
    std::string_view m(mode);
    if (m.starts_with("OVER")) return CloseMode::kOver;
    if (m.starts_with("TO")) return CloseMode::kTo;
    if (m.starts_with("CANCEL")) return CloseMode::kCancel;
    if (m.starts_with("WORK")) return CloseMode::kWork;
    return CloseMode::kNone;
}

void closeDb() {
    releaseDbPages(cur().slot);
    cb(3) = 0;
    cur().root = 0;
    clearMemo();
}

// Merges the flushed changes into the master as generation g (TO: a new one;
// OVER: the opened one, written to fresh pages and switched over by the
// directory). 0, 4, 5, 6, 7 or 10.
class Merge {
public:
    Merge(bool to, const void* data, int32_t length) : to_(to), data_(data), length_(length) {}

    int32_t run(int32_t* generation) {
        std::copy_n(&cb(1), 10, saved_.begin());
        const int32_t st = body(generation);
        if (st != 0) std::copy_n(saved_.begin() + 3, 7, &cb(4));
        return st;
    }

private:
    int32_t body(int32_t* generation) {
        int32_t got = 0;
        if (Io io = readPage(cur().master, 1, page1_.data(), &got, true)) return plain(io, 5, 6);
        if (got != 0 && got < kPageBytes) return kv::fail(6);
        empty_ = got == 0;
        if (empty_) {
            page1_.fill(0);
            templatePool(5, 2);
        } else {
            if (!headerValid(page1_.data())) return kv::fail(6);
            setPool(5, &page1_[4]);
        }
        count_ = empty_ ? 0 : page1_[14];
        opened_ = cb(7);
        g_ = to_ ? count_ + 1 : opened_;
        estimate_ = std::max(pool(6, 6), 1);
        m_aisdfg(3, estimate_ * 8);

        const int32_t levels2 = pool(4, 6) - 1, levels1 = pool(3, 6) - 1, cellPages = pool(2, 6) - 1;
        for (int32_t r = 1; r <= levels2; ++r) {
            if (pageWord(slots().pmp[cur().root] + r - 1)[2 * kEntries] == 0) continue;
            for (int32_t q = (r - 1) * kEntries + 1; q <= std::min(r * kEntries, levels1); ++q) {
                bool changed = false;
                if (int32_t st = hasWorkPage(kLevel1, q, &changed); st != 0) return st;
                if (!changed) continue;
                for (int32_t p = (q - 1) * kEntries + 1; p <= std::min(q * kEntries, cellPages); ++p) {
                    if (int32_t st = hasWorkPage(kCellPage, p, &changed); st != 0) return st;
                    if (!changed) continue;
                    if (int32_t st = writeMaster(kCellPage, p); st != 0) return st;
                }
                if (int32_t st = writeMaster(kLevel1, q); st != 0) return st;
            }
            if (int32_t st = writeMaster(kLevel2, r); st != 0) return st;
        }
        if (int32_t st = writeRoot(); st != 0) return st;
        if (int32_t st = writeHeader(); st != 0) return st;
        if (int32_t st = writeDirectory(); st != 0) return st;
        *generation = g_;
        return 0;
    }

    static int32_t hasWorkPage(int32_t type, int32_t number, bool* has) {
        int32_t pos = 0, parent = 0;
        if (entryPos(type, number, &pos, &parent) != 0) return kv::fail(4);
        *has = pageWord(pos)[2 * kEntries] != 0;
        return 0;
    }

    int32_t drawPage(int32_t* page) {
        if (a1fpop(page) != 0) return kv::fail(7);
        estimate_ = std::max(estimate_ - 1, 1);
        m_aisdfg(3, estimate_ * 8);
        return 0;
    }

    // A copy of an index page as the master keeps it: no handles, no work pages.
    static void masterForm(Page& copy) {
        std::fill_n(copy.begin(), kEntries, 0);
        std::fill_n(copy.begin() + 2 * kEntries, kEntries, 0);
    }

    int32_t writeMaster(int32_t type, int32_t number) {
        int32_t h = 0;
        if (pageHandle(type, number, &h) != 0) return kv::fail(4);
        if (type == kCellPage) {
            int32_t* words = slotPage(h);
            const int32_t size = cur().cellSize;
            for (int32_t i = 0; i < cur().cellsPerPage; ++i) {
                int32_t& mark = words[i * size + 1];
                if (mark == kMarkNew || mark == kMarkBase) mark = -g_;
            }
        } else if (!isDirty(h)) {
            return 0;
        }
        int32_t pos = 0, parent = 0;
        if (entryPos(type, number, &pos, &parent) != 0) return kv::fail(4);
        int32_t page = 0;
        if (int32_t st = drawPage(&page); st != 0) return st;
        if (entryPos(type, number, &pos, &parent) != 0) return kv::fail(4);
        pageWord(pos)[kEntries] = page;
        pageWord(pos)[3 * kEntries] = g_;
        markDirty(parent);
        std::copy_n(slotPage(h), kPageWords, copy_.begin());
        if (type != kCellPage) masterForm(copy_);
        if (Io io = writePage(cur().master, page, copy_.data())) return plain(io, 5, 6);
        markClean(h);
        return 0;
    }

    int32_t writeRoot() {
        int32_t page = 0;
        if (int32_t st = drawPage(&page); st != 0) return st;
        cb(4) = page;
        std::copy_n(slotPage(cur().root), kPageWords, copy_.begin());
        masterForm(copy_);
        if (Io io = writePage(cur().master, page, copy_.data())) return plain(io, 5, 6);
        markClean(cur().root);
        return 0;
    }

    int32_t writeHeader() {
        Buffer header;
        if (!header.take()) return kv::fail(10);
        int32_t* h = header.words();
        const int32_t oldHeader = saved_[4];
        const bool fresh = to_ || oldHeader == 0;
        if (!fresh) {
            if (Io io = readPage(cur().master, oldHeader, h)) return plain(io, 5, 6);
        }
        if (int32_t st = drawPage(&headerPage_); st != 0) return st;
        cb(5) = headerPage_;
        cb(7) = g_;
        if (to_) {
            cb(8) = count_ + 1;
            cb(9) = 0;
            cb(10) = empty_ || count_ == 0 ? 0 : opened_;
        } else {
            cb(8) = std::max(count_, 1);
        }
        h[0] = h[1] = 0;
        std::copy_n(&cb(1), 10, h + 2);
        for (int32_t b = 1; b <= 4; ++b) getPool(b, h + 12 + 10 * (b - 1));
        const kvsys::CivilTime now = kvsys::utcNow();
        putTime(h + 59, now);
        if (fresh) putTime(h + 53, now);
        const int32_t bytes = std::clamp(length_, 0, kMaxDataBytes);
        std::fill(h + 66, h + kPageWords, 0);
        h[65] = bytes;
        if (bytes > 0 && data_) std::memcpy(h + 66, data_, size_t(bytes));
        if (Io io = writePage(cur().master, headerPage_, h)) return plain(io, 5, 6);
        // A free-list page being built goes to its own page before the directory.
        if (int32_t top = pool(5, 9); top != 0) {
            const int32_t* stack = slotPage(top);
            if (Io io = writePage(cur().master, stack[2], stack)) return plain(io, 5, 6);
        }
        return 0;
    }

    // Writes the directory entry of g and page 1. TO: continuation pages and
    // the entry first, page 1 (the count) last. OVER: page 1 (the allocator)
    // first, then the entry that switches the generation over.
    int32_t writeDirectory() {
        if (empty_) {
            page1_.fill(0);
            page1_[2] = kMagic;
        }
        page1_[3] = dbVersion() + 100;
        if (to_) page1_[14] = count_ + 1;
        else if (empty_ || count_ == 0) page1_[14] = std::max(g_, 1);
        Page continuation{};
        int32_t continuationPage = 0;
        if (g_ <= kDirectoryInPage1) {
            page1_[15 + g_ - 1] = headerPage_;
        } else if (int32_t st = placeContinuation(continuation, &continuationPage); st != 0) {
            return st;
        }
        if (to_ && continuationPage != 0) {
            if (Io io = writePage(cur().master, continuationPage, continuation.data())) return plain(io, 5, 6);
        }
        std::copy_n(&pool(5, 1), 10, &page1_[4]);
        if (Io io = writePage(cur().master, 1, page1_.data())) return plain(io, 5, 6);
        if (!to_ && continuationPage != 0) {
            if (Io io = writePage(cur().master, continuationPage, continuation.data())) return plain(io, 5, 6);
        }
        if (to_ && count_ > 0 && saved_[4] != 0) {
            std::array<int32_t, 12> head{};
            const int64_t at = int64_t{saved_[4] - 1} * kPageBytes;
            if (Io io = readAt(cur().master, at, head.data(), 48)) return plain(io, 5, 6);
            head[10] = g_;
            if (Io io = writeAt(cur().master, at, head.data(), 48)) return plain(io, 5, 6);
        }
        return 0;
    }

    // Finds (TO: creates when missing) the continuation page of entry g and
    // sets the entry in `page`. A new continuation page is linked from page 1
    // or from its predecessor, which is written at once (it names nothing
    // counted yet).
    int32_t placeContinuation(Page& page, int32_t* pageNumber) {
        const int32_t k = 1 + (g_ - kDirectoryInPage1 - 1) / kDirectoryPerPage;
        const int32_t at = 3 + (g_ - kDirectoryInPage1 - 1) % kDirectoryPerPage;
        int32_t previous = 0;   // 0: page 1
        int32_t current = page1_[0];
        Page before{};
        for (int32_t i = 1; i <= k; ++i) {
            if (current == 0) {
                if (!to_) return kv::fail(5);
                int32_t fresh = 0;
                if (int32_t st = drawPage(&fresh); st != 0) return st;
                if (previous == 0) {
                    page1_[0] = fresh;
                } else {
                    before[0] = fresh;
                    if (Io io = writePage(cur().master, previous, before.data())) return plain(io, 5, 6);
                }
                page.fill(0);
                current = fresh;
            } else if (Io io = readPage(cur().master, current, page.data())) {
                return plain(io, 5, 6);
            }
            if (i < k) {
                before = page;
                previous = current;
                current = page[0];
            }
        }
        page[at - 1] = headerPage_;
        *pageNumber = current;
        return 0;
    }

    bool to_;
    const void* data_;
    int32_t length_;
    std::array<int32_t, 10> saved_{};
    Page page1_{};
    Page copy_{};
    bool empty_ = true;
    int32_t count_ = 0, opened_ = 0, g_ = 0, estimate_ = 1, headerPage_ = 0;
};

}  // namespace

int32_t flushToWork(bool fromMaster) {
    const int32_t db = cur().slot;
    auto& t = slots();
    for (int32_t type : {kCellPage, kLevel1, kLevel2}) {
        struct Dirty {
            int32_t slot, number;
        };
        std::vector<Dirty> dirty;
        for (int32_t s = listFirst(type); s != 0; s = t.pmn[s])
            if (t.pmv[s] == db && t.pml[s] < 0) dirty.push_back({s, -t.pml[s]});
        for (const Dirty& d : dirty) {
            // Writing a page may load a parent and evict; skip a slot that has
            // moved on to another page (an eviction wrote it already).
            if (t.pmv[d.slot] != db || t.pmt[d.slot] != type || t.pml[d.slot] != -d.number) continue;
            if (Io io = writeToWorkIo(d.slot)) return plain(io, 8, 9);
        }
    }
    int32_t rootPage = 0;
    a1nwpn(&rootPage);
    cb(6) = rootPage;
    if (Io io = writePage(cur().work, rootPage, slotPage(cur().root))) return plain(io, 8, 9);
    markClean(cur().root);

    Buffer header;
    if (!header.take()) return kv::fail(10);
    int32_t* h = header.words();
    std::array<int32_t, 10> masterPool{};
    bool fromHeader = false;
    if (fromMaster) {
        if (cb(5) != 0) {
            if (Io io = readPage(cur().master, cb(5), h)) return plain(io, 5, 6);
            std::copy_n(h + 12, 10, masterPool.begin());
            fromHeader = true;
        } else {
            h[59] = -1;
        }
    }
    h[0] = h[1] = 0;
    std::copy_n(&cb(1), 10, h + 2);
    for (int32_t b = 1; b <= 4; ++b) getPool(b, h + 12 + 10 * (b - 1));
    if (fromMaster) h[12 + 8] = a2ulistHead();
    if (fromHeader) std::copy_n(masterPool.begin(), 10, h + 65);
    int32_t headerPage = 0;
    a1nwpn(&headerPage);
    if (Io io = writePage(cur().work, headerPage, h)) return plain(io, 8, 9);
    h[2] = kMagic;
    h[3] = dbVersion() + 100;
    getPool(6, h + 4);
    h[14] = 1;
    h[15] = headerPage;
    if (Io io = writePage(cur().work, 1, h)) return plain(io, 8, 9);
    workSaveMark(db) = pool(6, 6);
    return 0;
}

int32_t a2OpenWork(int32_t id) {
    const int32_t slot = slotOf(id);
    if (id <= 0 || slot <= 0 || !blockInUse(slot)) return kv::fail(1);
    if (cbWord(slot, 3) != 0) return kv::fail(4);
    if (cbWord(slot, 1) == cbWord(slot, 2)) return kv::fail(10);
    CurrentDbGuard guard;
    enter(id);
    Buffer a, b;
    if (!a.take() || !b.take()) return kv::fail(5);
    int32_t got = 0;
    if (Io io = readPage(cur().master, 1, a.words(), &got, true)) return composed(io, 6, 7);
    if (got == 0) {
        templatePool(5, 2);
    } else {
        if (got < kPageBytes || !headerValid(a.words())) return kv::fail(11);
        setPool(5, a.words() + 4);
    }
    if (Io io = readPage(cur().work, 1, b.words(), &got, true)) return composed(io, 8, 9);
    if (got == 0) return kv::failFrom(-1, 9);
    if (got < kPageBytes || !headerValid(b.words()) || b.words()[14] != 1) return kv::fail(11);
    setPool(6, b.words() + 4);
    if (Io io = readPage(cur().work, b.words()[15], b.words())) return composed(io, 8, 9);
    const int32_t* h = b.words();
    if (!cellPoolValid(h)) return kv::fail(11);
    for (int32_t blk = 1; blk <= 4; ++blk) setPool(blk, h + 12 + 10 * (blk - 1));
    std::copy_n(h + 4, 8, &cb(3));
    cb(3) = 0;
    a.release();
    b.release();
    refreshCurrent();
    int32_t root = 0;
    if (a1gslot(kRoot, &root) != 0) return kv::fail(5);
    if (Io io = readPage(cur().work, cb(6), slotPage(root))) {
        m_a1fpm(root);
        return composed(io, 8, 9);
    }
    std::fill_n(slotPage(root), kEntries, 0);
    slots().pml[root] = 1;
    cb(3) = root;
    refreshCurrent();
    workSaveMark(slot) = pool(6, 6);
    workSessionMark(slot) = pool(6, 6);
    return 0;
}

int32_t a2FindGeneration(const char* operation, int32_t* generation) {
    std::string_view op(operation ? operation : "");
    int32_t delta;
    if (op.starts_with("ON")) delta = 0;
    else if (op.starts_with("REV")) delta = -1;
    else if (op.starts_with("NEXT")) delta = 1;
    else return kv::fail(2);
    Buffer buffer;
    if (!buffer.take()) return kv::fail(3);
    int32_t* page = buffer.words();
    int32_t got = 0;
    if (Io io = readPage(cur().master, 1, page, &got, true)) return composed(io, 5, 6);
    if (got == 0) {
        *generation = 0;
        return 0;
    }
    if (delta == 0 && *generation == 0) {
        *generation = page[14];
        return 0;
    }
    const int32_t candidate = *generation + delta;
    if (candidate <= 0) {
        *generation = 0;
        return 1;
    }
    Io io;
    bool missing = false;
    const int32_t entry = directoryEntry(cur().master, page, candidate, &io, &missing);
    if (io) return composed(io, 5, 6);
    if (missing) return 1;
    if (entry == 0) {
        *generation = 0;
        return 1;
    }
    *generation = candidate;
    return 0;
}

int32_t a2CopyDb(int32_t source, int32_t target) {
    if (source == 0 || target == 0 || slotOf(source) == 0 || slotOf(target) == 0) return kv::fail(1);
    CurrentDbGuard guard;
    const int32_t s = slotOf(source), t = slotOf(target);
    if (poolWord(s, 1, 4) != poolWord(t, 1, 4)) poolWord(t, 1, 4) = poolWord(s, 1, 4);
    poolWord(t, 1, 6) = poolWord(s, 1, 6);
    const int32_t pages = poolWord(s, 2, 6) - 1;
    m_aisdfg(2, pages * 8);
    Page copy{};
    for (int32_t i = 1; i <= pages; ++i) {
        enter(source);
        int32_t h = 0;
        if (pageHandle(kCellPage, i, &h) != 0) return kv::fail(2);
        std::copy_n(slotPage(h), kPageWords, copy.begin());
        enter(target);
        while (pool(2, 6) <= i) {
            if (a1newcp() != 0) {
                m_aisdfg(0, 0);
                return kv::fail(2);
            }
        }
        if (pageHandle(kCellPage, i, &h) != 0) return kv::fail(2);
        const int32_t size = cur().cellSize;
        for (int32_t c = 0; c < cur().cellsPerPage; ++c)
            if (copy[size_t(c) * size + 1] < 0) copy[size_t(c) * size + 1] = -1;
        std::copy_n(copy.begin(), kPageWords, slotPage(h));
        markDirty(h);
        m_aisdfg(2, (pages - i) * 8);
    }
    std::copy_n(&poolWord(s, 1, 1), 10, &poolWord(t, 1, 1));
    std::copy_n(&poolWord(s, 2, 1), 6, &poolWord(t, 2, 1));
    a2umove(source, target);
    m_aisdfg(0, 0);
    return 0;
}

}  // namespace kv::store

using namespace kv::store;

KV_BEGIN_C

int32_t m_a2open(int32_t id, const char* mode, int32_t generation) {
    m_a2Protect(1);
    struct Unprotect {
        ~Unprotect() { m_a2Protect(0); }
    } unprotect;
    const int32_t slot = slotOf(id);
    if (id <= 0 || slot <= 0 || !blockInUse(slot)) return kv::fail(1);
    if (generation < 0) return kv::fail(3);
    if (cbWord(slot, 1) == 0 || cbWord(slot, 2) == 0 || cbWord(slot, 3) != 0) return kv::fail(4);
    const char m = mode ? static_cast<char>(std::toupper(static_cast<unsigned char>(mode[0]))) : 0;
    if (m == 'W') return a2OpenWork(id);
    if (m != 'M') return kv::fail(2);
    CurrentDbGuard guard;
    enter(id);
    workSaveMark(slot) = 0;
    workSessionMark(slot) = 0;
    Buffer buffer;
    if (!buffer.take()) return kv::fail(5);
    int32_t* page = buffer.words();
    int32_t got = 0;
    if (Io io = readPage(cur().master, 1, page, &got, true)) return composed(io, 6, 7);
    if (got == 0) {
        buffer.release();
        return newDatabase();
    }
    if (got < kPageBytes || !headerValid(page)) return kv::fail(11);
    const int32_t count = page[14];
    if (generation > count) return kv::fail(3);
    if (generation == 0) generation = count;
    if (generation == 0) {
        buffer.release();
        return newDatabase();
    }
    Io dirIo;
    const int32_t headerPage = directoryEntry(cur().master, page, generation, &dirIo);
    if (dirIo) return composed(dirIo, 6, 7);
    if (headerPage == 0) return kv::fail(3);
    if (Io io = readPage(cur().master, headerPage, page)) return composed(io, 6, 7);
    if (!cellPoolValid(page)) return kv::fail(11);
    for (int32_t b = 1; b <= 4; ++b) setPool(b, page + 12 + 10 * (b - 1));
    templatePool(5, 2);
    templatePool(6, 2);
    cb(4) = page[5];
    cb(5) = headerPage;
    cb(6) = 0;
    cb(7) = generation;
    cb(8) = count;
    cb(9) = page[10];
    cb(10) = page[11];
    buffer.release();
    refreshCurrent();
    if (cb(4) == 0) return a1newrt() == 0 ? 0 : kv::fail(5);
    int32_t root = 0;
    if (a1gslot(kRoot, &root) != 0) return kv::fail(5);
    if (Io io = readPage(cur().master, cb(4), slotPage(root))) {
        m_a1fpm(root);
        return composed(io, 6, 7);
    }
    std::fill_n(slotPage(root), kEntries, 0);
    std::fill_n(slotPage(root) + 2 * kEntries, kEntries, 0);
    slots().pml[root] = 1;
    cb(3) = root;
    return 0;
}

int32_t m_a2clos(int32_t id, const char* mode, const void* data, int32_t length, int32_t* generation) {
    m_a2Protect(1);
    struct Unprotect {
        ~Unprotect() { m_a2Protect(0); }
    } unprotect;
    const int32_t slot = slotOf(id);
    if (id <= 0 || slot <= 0 || !blockInUse(slot)) return kv::fail(1);
    const CloseMode m = parseMode(mode);
    if (m == CloseMode::kNone) return kv::fail(2);
    if (cbWord(slot, 3) == 0) return kv::fail(1);
    if (m == CloseMode::kOver && cbWord(slot, 9) != 0) return kv::fail(3);
    CurrentDbGuard guard;
    enter(id);
    if (m == CloseMode::kCancel) {
        a2uclose(id);
        closeDb();
        return 0;
    }
    pool(1, 9) = a2uchain();
    m_aisdfg(1, 0);
    struct ModeBack {
        ~ModeBack() { m_aisdfg(0, 0); }
    } modeBack;
    if (int32_t st = flushToWork(false); st != 0) return st;
    if (m != CloseMode::kWork) {
        int32_t written = 0;
        if (int32_t st = Merge(m == CloseMode::kTo, data, length).run(&written); st != 0) return st;
        if (generation) *generation = written;
    }
    closeDb();
    return 0;
}

int32_t m_a2wsav(int32_t id) {
    const int32_t slot = slotOf(id);
    if (id <= 0 || slot <= 0 || !blockInUse(slot) || cbWord(slot, 3) == 0) return kv::fail(1);
    CurrentDbGuard guard;
    enter(id);
    m_aisdfg(1, 0);
    const int32_t st = flushToWork(true);
    m_aisdfg(0, 0);
    return st;
}

int32_t m_a2mwchk(const char* master, const char* work) {
    Page w{}, header{}, m{};
    int32_t file = 0, got = 0;
    if (m_aicopn0(work, "I", "INTO", &file) != 0) return kv::fail(12);
    Io io = readPage(file, 1, w.data());
    if (!io) io = readPage(file, w[15], header.data());
    m_aiccls0(file);
    if (io) return plain(io, 18, 19);
    if (header[59] == 0) return kv::fail(2);
    if (m_aicopn0(master, "I", "INTO", &file) != 0) return kv::fail(11);
    io = readPage(file, 1, m.data(), &got, true);
    if (io) {
        m_aiccls0(file);
        return plain(io, 15, 16);
    }
    if (header[59] == -1) {
        m_aiccls0(file);
        return got == 0 ? 0 : kv::fail(1);
    }
    if (got < kPageBytes) {
        m_aiccls0(file);
        return kv::fail(16);
    }
    const int32_t latest = directoryEntry(file, m.data(), m[14], &io);
    if (io || latest == 0) {
        m_aiccls0(file);
        return io ? plain(io, 15, 16) : kv::fail(1);
    }
    io = readPage(file, latest, m.data());
    m_aiccls0(file);
    if (io) return plain(io, 15, 16);
    const bool same = std::equal(m.begin() + 59, m.begin() + 65, header.begin() + 59) &&
                      std::equal(m.begin() + 12, m.begin() + 22, header.begin() + 65);
    return same ? 0 : kv::fail(1);
}

int32_t m_a2qfsz(void) {
    requireCurrent("a2qfsz");
    if (cb(8) > 1) return -1;
    const int64_t k = std::max(cur().cellsPerPage, 1);
    const int64_t cells = (pool(1, 1) + k - 1) / k;
    const int64_t level1 = (int64_t{pool(2, 1)} + kEntries - 1) / kEntries;
    const int64_t level2 = (int64_t{pool(3, 1)} + kEntries - 1) / kEntries;
    return static_cast<int32_t>(std::min<int64_t>((cells + level1 + level2 + 3) * kPageBytes, INT32_MAX));
}

int32_t m_a2qmfsz(void) {
    requireCurrent("a2qmfsz");
    std::array<int32_t, 10> words{};
    int32_t got = 0;
    if (Io io = readAt(cur().master, 16, words.data(), 40, &got, true)) {
        plain(io, 5, 6);
        return -1;
    }
    if (got < 40) return 0;
    return static_cast<int32_t>(std::min<int64_t>(int64_t{words[5] - 1} * kPageBytes, INT32_MAX));
}

KV_END_C
