// Database files: master and work files of 8192-byte pages, generations,
// open, close and the work-file flush.
//
// Invariants
//  - The master changes only in TO and OVER, and every page those write is a
//    page no committed generation and no committed free-list page names;
//    page 1 (the directory and the free list's head) is written last, so a
//    failed close leaves every committed generation and the free list as
//    they were.
//  - The pages a merge writes are synced before page 1 names them, and page
//    1 is synced before the close succeeds: after a power loss the master
//    holds the state before the close or the one it wrote, never pages 1
//    names but the disk lost, and never an older state than a close that
//    succeeded.
//  - A page goes on the free list only when no generation page 1 commits
//    names it.
//  - The data a master keeps behind its pages (m_a2strl) is written by the
//    merge before page 1 names the new pages: never over the committed
//    data, which stays until page 1 moves past it.
//  - A merge into the master only reads the cache: the marks and index
//    columns of the new generation are set in the copies it writes, so a
//    failed close leaves every cached page exactly as it was.
//  - The work file's page 1 is written last in a flush and names a header
//    whose pages were all written before it.
//  - A failed close leaves the database open with its changes in the cache,
//    and the work file holding them.
//  - No word read from a file is used as a page number, count or pool value
//    before it is checked against what the file and the cache can hold.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwaz/status.h"
#include "kvsys/clock.h"
#include "kvsys/filefault.h"
#include "store/freepages.h"
#include "store/kernel.h"

namespace kv::store {
namespace {

const a2Trailer*& trailerSlot() {
    static const a2Trailer* t = nullptr;
    return t;
}
const a2Trailer* trailer() { return trailerSlot(); }

}  // namespace

bool cellPoolsValid(const int32_t* pools) {
    auto w = [pools](int32_t block, int32_t k) { return int64_t{pools[10 * (block - 1) + k - 1]}; };
    const int64_t size = w(1, 4), kind = w(1, 5);
    if (size < 1 || size > kPageWords || kind < 1 || kind > 3) return false;
    const int64_t cellsPerPage = kPageWords / size;
    // Numbers handed out plus numbers left in the current unit must fit the
    // units the level above has made: cells in cell pages, cell pages in
    // level-1 pages, level-1 pages in level-2 pages, level-2 pages in the root.
    const int64_t capacity[4] = {cellsPerPage * (w(2, 6) - 1), kEntries * (w(3, 6) - 1),
                                 kEntries * (w(4, 6) - 1), kEntries};
    for (int32_t block = 1; block <= 4; ++block) {
        const int64_t next = w(block, 6), left = w(block, 2);
        if (next < 1 || left < 0 || next - 1 + left > capacity[block - 1]) return false;
    }
    const int64_t freeHead = w(1, 7), freeCount = w(1, 3), nextCell = w(1, 6);
    if (freeHead > 0 || -freeHead >= nextCell) return false;
    if (freeCount < 0 || freeCount >= nextCell) return false;
    // The journal's parked cells hang from word 9 (as a signed cell id).
    const int64_t parked = w(1, 9);
    return parked == 0 || (std::abs(parked) >= 1 && std::abs(parked) < nextCell);
}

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
    return page[page1::kMagicWord] == kMagic && page[page1::kVersion] <= dbVersion() + 100;
}

// Page 1 of a master with content: magic and version, a page allocator that
// has handed out at least page 1, and a generation count the pages can hold.
bool masterPage1Valid(const int32_t* page) {
    const int32_t next = page[page1::kNextPage], count = page[page1::kGenerations];
    return headerValid(page) && next >= 2 && count >= 0 && count < next;
}

// A page number a file's page 1 allows: after page 1, before its next page.
bool pageInFile(int32_t page, int32_t nextPage) { return page >= 2 && page < nextPage; }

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

// Page number of the header of generation g (1 to the count of a checked
// page 1): page holds page 1 on entry and is used to read continuation pages.
// 0 with *missing when a continuation page is missing or lies outside the
// file (continuation pages are drawn in turn, so each lies after the one
// before); *io tells a failed read.
int32_t directoryEntry(int32_t file, int32_t* page, int32_t g, Io* io, bool* missing = nullptr) {
    *io = Io{};
    if (g < 1) return 0;
    if (g <= kDirectoryInPage1) return page[page1::kDirectory + g - 1];
    const int32_t nextPage = page[page1::kNextPage];
    const int32_t k = 1 + (g - kDirectoryInPage1 - 1) / kDirectoryPerPage;
    const int32_t at = 3 + (g - kDirectoryInPage1 - 1) % kDirectoryPerPage;
    int32_t previous = 1;
    for (int32_t i = 0; i < k; ++i) {
        const int32_t next = page[page1::kContinuation];
        if (next <= previous || !pageInFile(next, nextPage)) {
            if (missing) *missing = true;
            return 0;
        }
        if ((*io = readPage(file, next, page))) return 0;
        previous = next;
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

// Whether the child behind an index entry differs from the master: it has a
// work-file page, or it sits changed in the cache.
bool changedEntry(const int32_t* entry) {
    if (entry[kWorkColumn] != 0) return true;
    return entry[kHandleColumn] != 0 && isDirty(entry[kHandleColumn]);
}

// Pages bound for consecutive page numbers of a file, gathered and written
// with one call per run.
class RunWriter {
public:
    RunWriter(int32_t file, int32_t expectedPages)
        : file_(file), capacity_(std::clamp(expectedPages, 1, kMaxRun)) {}

    // The buffer for page `page`: part of the current run when it follows
    // it, else the first page of a new run (the current one is written).
    int32_t* at(int32_t page, Io* io) {
        *io = Io{};
        if (count_ > 0 && (page != first_ + count_ || count_ == capacity_)) {
            if ((*io = flush())) return nullptr;
        }
        if (buffer_.empty()) buffer_.resize(size_t(capacity_) * kPageWords);
        if (count_ == 0) first_ = page;
        return buffer_.data() + size_t(count_++) * kPageWords;
    }

    Io flush() {
        if (count_ == 0) return {};
        const int64_t bytes = int64_t{count_} * kPageBytes;
        Io io = writeAt(file_, int64_t{first_ - 1} * kPageBytes, buffer_.data(), static_cast<int32_t>(bytes));
        count_ = 0;
        return io;
    }

private:
    static constexpr int32_t kMaxRun = 256;   // 2 MB
    int32_t file_;
    int32_t capacity_;
    int32_t first_ = 0, count_ = 0;
    std::vector<int32_t> buffer_;
};

// Merges the changed pages of the database into the master as generation g
// (TO: a new one; OVER: the opened one, written to pages of its own and
// switched over by the directory). Every page that differs from its master
// page is written once, straight from the cache into pages no committed state
// names: free pages of the master first, then pages after its end. The cache
// itself is only read. A cell page that went through the cache unchanged
// keeps its master page, and an OVER that changes nothing writes nothing. An
// OVER of a master's only generation gives the pages that generation no
// longer names to the free list, which page 1 commits with it.
// 0, 4, 5, 6, 7 or 10; a failure restores the control block.
class Merge {
public:
    Merge(bool to, const void* data, int32_t length, int32_t expectedPages)
        : to_(to), data_(data), length_(length), run_(cur().master, expectedPages + 4),
          estimate_(std::max(expectedPages + 4, 1)) {}

    int32_t run(int32_t* generation) {
        std::copy_n(&cb(1), 10, saved_.begin());
        fileBytes_ = fileBytes();
        committedEnd_ = fileBytes_;
        trailerBytes_ = trailer() ? std::max<int64_t>(0, trailer()->size()) : 0;
        const int32_t st = body(generation);
        if (st != 0) {
            std::copy_n(saved_.begin() + 3, 7, &cb(4));
            releaseUncommitted();
        }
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
            if (!masterPage1Valid(page1_.data())) return kv::fail(6);
            setPool(5, &page1_[page1::kPool]);
        }
        // Words 8-10 named cache slots of the session that wrote the file.
        pool(5, 8) = pool(5, 9) = pool(5, 10) = 0;
        known_ = true;
        count_ = empty_ ? 0 : page1_[page1::kGenerations];
        if (!empty_) {
            if (Io io = free_.read(cur().master, &pool(5, 1), filePages(), fileBytes_)) return plain(io, 5, 6);
            if (!freeListUsable()) free_.drop();
        }
        opened_ = cb(7);
        g_ = to_ ? count_ + 1 : opened_;
        if (g_ < 1 || (!to_ && count_ > 0 && g_ > count_)) return kv::fail(6);
        m_aisdfg(3, estimate_ * 8);

        Page root{};
        std::copy_n(slotPage(cur().root), kPageWords, root.begin());
        const int32_t levels2 = pool(4, 6) - 1, levels1 = pool(3, 6) - 1, cellPages = pool(2, 6) - 1;
        for (int32_t r = 1; r <= levels2; ++r) {
            if (!changedEntry(slotPage(cur().root) + r - 1)) continue;
            Written level2;
            for (int32_t q = (r - 1) * kEntries + 1; q <= std::min(r * kEntries, levels1); ++q) {
                if (int32_t st = visited(kLevel1, q); st <= 0) {
                    if (st < 0) return -st;
                    continue;
                }
                Written level1;
                for (int32_t p = (q - 1) * kEntries + 1; p <= std::min(q * kEntries, cellPages); ++p) {
                    if (int32_t st = visited(kCellPage, p); st <= 0) {
                        if (st < 0) return -st;
                        continue;
                    }
                    if (int32_t st = writeCopy(kCellPage, p, level1); st != 0) return st;
                }
                if (level1.empty()) continue;
                if (int32_t st = writeCopy(kLevel1, q, level1, &level2); st != 0) return st;
            }
            if (level2.empty()) continue;
            if (int32_t st = writeCopy(kLevel2, r, level2, nullptr, &root); st != 0) return st;
        }
        if (int32_t st = writeRoot(root); st != 0) return st;
        if (int32_t st = writeHeader(); st != 0) return st;
        if (!unchanged_) {
            if (Io io = run_.flush()) return plain(io, 5, 6);
            if (int32_t st = writeDirectory(); st != 0) return st;
        }
        *generation = g_;
        return 0;
    }

    // The children of one index page given new master pages: (entry, page).
    using Written = std::vector<std::pair<int32_t, int32_t>>;

    // 1 when the page differs from the master, 0 when not, -4 when its
    // parent cannot be loaded.
    static int32_t visited(int32_t type, int32_t number) {
        int32_t pos = 0, parent = 0;
        if (entryPos(type, number, &pos, &parent) != 0) return -kv::fail(4);
        return changedEntry(pageWord(pos)) ? 1 : 0;
    }

    // Bytes (-1 unknown) and whole pages the master file holds now.
    static int64_t fileBytes() {
        const aiFileHandle fd = m_aicGetFileHandle(cur().master);
        struct stat st {};
        if (fd < 0 || ::fstat(static_cast<int>(fd), &st) != 0) return -1;
        return int64_t{st.st_size};
    }
    static int64_t filePages() { return std::max<int64_t>(0, fileBytes()) / kPageBytes; }

    int32_t drawPage(int32_t* page) {
        if (free_.end() >= INT32_MAX - 1) return kv::fail(7);
        *page = free_.draw();
        pool(5, 6) = free_.end();
        estimate_ = std::max(estimate_ - 1, 1);
        m_aisdfg(3, estimate_ * 8);
        return 0;
    }

    // Whether the committed master page `page` holds exactly `words`.
    bool sameOnDisk(int32_t page, const Page& words) const {
        if (empty_ || !pageInFile(page, page1_[page1::kNextPage])) return false;
        Page disk{};
        if (readPage(cur().master, page, disk.data())) return false;
        return disk == words;
    }

    // Writes the master form of a page to a new master page and notes it in
    // `into` (the parent's list). A cell page's creation marks become -g in
    // the copy; an index page's copy takes the new pages of its children. A
    // cell page whose master form its master page holds already is left
    // there, with its entry as it was.
    int32_t writeCopy(int32_t type, int32_t number, Written& children, Written* into = nullptr,
                      Page* root = nullptr) {
        int32_t h = 0;
        if (pageHandle(type, number, &h) != 0) return kv::fail(4);
        Page copy{};
        std::copy_n(slotPage(h), kPageWords, copy.begin());
        if (type == kCellPage) {
            const int32_t size = cur().cellSize;
            for (int32_t i = 0; i < cur().cellsPerPage; ++i) {
                int32_t& mark = copy[size_t(i * size + 1)];
                if (mark == kMarkNew || mark == kMarkBase) mark = -g_;
            }
            int32_t pos = 0, parent = 0;
            if (entryPos(kCellPage, number, &pos, &parent) != 0) return kv::fail(4);
            if (sameOnDisk(pageWord(pos)[kMasterColumn], copy)) return 0;
        } else {
            masterForm(copy.data(), children);
        }
        int32_t page = 0;
        if (int32_t st = drawPage(&page); st != 0) return st;
        Io io;
        int32_t* out = run_.at(page, &io);
        if (io) return plain(io, 5, 6);
        std::copy(copy.begin(), copy.end(), out);
        ++written_;
        const int32_t entry = (number - 1) % kEntries;
        if (type == kCellPage) {
            children.emplace_back(entry, page);
        } else if (root) {
            (*root)[kMasterColumn + entry] = page;
            (*root)[kStampColumn + entry] = g_;
        } else {
            into->emplace_back(entry, page);
        }
        return 0;
    }

    void masterForm(int32_t* copy, const Written& children) const {
        clearSessionColumns(copy);
        for (const auto& [entry, page] : children) {
            copy[kMasterColumn + entry] = page;
            copy[kStampColumn + entry] = g_;
        }
    }

    // An OVER whose level-2 pages all kept their master pages keeps its root.
    int32_t writeRoot(Page& root) {
        if (!to_ && written_ == 0 && saved_[3] != 0) return 0;
        int32_t page = 0;
        if (int32_t st = drawPage(&page); st != 0) return st;
        cb(4) = page;
        Io io;
        int32_t* copy = run_.at(page, &io);
        if (io) return plain(io, 5, 6);
        clearSessionColumns(root.data());
        std::copy(root.begin(), root.end(), copy);
        ++written_;
        return 0;
    }

    // Whether two headers of the generation say the same: the words that
    // name the writing session's files, cache slot, header and work pages and
    // the times are not compared.
    static bool sameHeader(const Page& a, const Page& b) {
        using namespace genheader;
        auto same = [&](int32_t from, int32_t to) {
            return std::equal(a.begin() + from, a.begin() + to, b.begin() + from);
        };
        return same(0, kControl) && same(kControl + 3, kControl + 4) && same(kControl + 6, kCreated) &&
               same(kWritten + kTimeWords, kPageWords);
    }

    int32_t writeHeader() {
        const int32_t oldHeader = saved_[4];
        const bool fresh = to_ || oldHeader == 0;
        Page previous{};
        if (!fresh) {
            if (Io io = readPage(cur().master, oldHeader, previous.data())) return plain(io, 5, 6);
        }
        Page h = previous;
        cb(5) = oldHeader;
        cb(7) = g_;
        if (to_) {
            cb(8) = count_ + 1;
            cb(9) = 0;
            cb(10) = empty_ || count_ == 0 ? 0 : opened_;
        } else {
            cb(8) = std::max(count_, 1);
        }
        h[0] = h[1] = 0;
        std::copy_n(&cb(1), 10, h.begin() + genheader::kControl);
        for (int32_t b = 1; b <= 4; ++b) getPool(b, h.data() + genheader::kPools + 10 * (b - 1));
        const kvsys::CivilTime now = kvsys::utcNow();
        putTime(h.data() + genheader::kWritten, now);
        if (fresh) putTime(h.data() + genheader::kCreated, now);
        const int32_t bytes = std::clamp(length_, 0, kMaxDataBytes);
        std::fill(h.begin() + genheader::kData, h.end(), 0);
        h[genheader::kDataLength] = bytes;
        if (bytes > 0 && data_) std::memcpy(h.data() + genheader::kData, data_, size_t(bytes));
        // Nothing of the generation changed: the master stays as it is
        // (unless data behind the pages is to be written, which moves them).
        if (!fresh && written_ == 0 && trailerBytes_ == 0 && sameHeader(previous, h)) {
            unchanged_ = true;
            return 0;
        }
        if (int32_t st = drawPage(&headerPage_); st != 0) return st;
        cb(5) = headerPage_;
        h[genheader::kControl + 4] = headerPage_;
        Io io;
        int32_t* out = run_.at(headerPage_, &io);
        if (io) return plain(io, 5, 6);
        std::copy(h.begin(), h.end(), out);
        return 0;
    }

    // Marks in `named` the header, root, level-2, level-1 and cell pages of
    // a generation whose pools hand out the given numbers of index and cell
    // pages; false when one of them lies outside the file's pages, is named
    // twice or cannot be read.
    static bool nameTree(int32_t header, int32_t rootPage, int32_t levels2, int32_t levels1, int32_t cellPages,
                         std::vector<uint8_t>& named) {
        auto name = [&](int32_t page) {
            if (page < 2 || size_t(page) >= named.size() || named[size_t(page)]) return false;
            named[size_t(page)] = 1;
            return true;
        };
        if (!name(header) || !name(rootPage)) return false;
        Page root{}, level2{}, level1{};
        if (readPage(cur().master, rootPage, root.data())) return false;
        for (int32_t r = 1; r <= std::min(levels2, kEntries); ++r) {
            const int32_t l2 = root[size_t(kMasterColumn + r - 1)];
            if (!name(l2) || readPage(cur().master, l2, level2.data())) return false;
            for (int32_t q = (r - 1) * kEntries + 1; q <= std::min(r * kEntries, levels1); ++q) {
                const int32_t l1 = level2[size_t(kMasterColumn + (q - 1) % kEntries)];
                if (!name(l1) || readPage(cur().master, l1, level1.data())) return false;
                for (int32_t p = (q - 1) * kEntries + 1; p <= std::min(q * kEntries, cellPages); ++p)
                    if (!name(level1[size_t(kMasterColumn + (p - 1) % kEntries)])) return false;
            }
        }
        return true;
    }

    // Only the free list of a master with one generation is used, and only
    // when it names none of that generation's pages: a list that does is
    // damage, and handing its pages out would overwrite the drawing.
    bool freeListUsable() const {
        if (count_ != 1 || page1_[page1::kContinuation] != 0 || !free_.sound()) return false;
        if (free_.empty()) return true;
        const int32_t header = page1_[page1::kDirectory];
        Page h{};
        if (!pageInFile(header, free_.end()) || readPage(cur().master, header, h.data())) return false;
        auto next = [&](int32_t block) { return h[size_t(genheader::kPools + 10 * (block - 1) + 5)]; };
        std::vector<uint8_t> named(size_t(free_.end()), 0);
        return nameTree(header, h[genheader::kRoot], next(4) - 1, next(3) - 1, next(2) - 1, named) &&
               !free_.listsAnyOf(named);
    }

    // The pages after page 1 that the generation written names neither as
    // index, cell or header page; false when the master holds more than this
    // generation, or its pages do not form one tree of pages each named
    // once (nothing is then taken for free).
    // *treeEnd the page after the last one the generation names.
    bool unnamedPages(std::vector<int32_t>* pages, int32_t* treeEnd) const {
        if (to_ || count_ != 1 || g_ != 1 || !free_.sound() || page1_[page1::kContinuation] != 0) return false;
        std::vector<uint8_t> named(size_t(free_.end()), 0);
        if (!nameTree(cb(5), cb(4), pool(4, 6) - 1, pool(3, 6) - 1, pool(2, 6) - 1, named)) return false;
        *treeEnd = 2;
        for (int32_t page = 2; page < free_.end(); ++page) {
            if (!named[size_t(page)]) pages->push_back(page);
            else *treeEnd = page + 1;
        }
        return true;
    }

    // Where the data behind the pages may start right after the tree: the
    // pages it takes must be free in the committed state, so that a power
    // loss before page 1 finds the committed data where it was. 0 when not.
    int32_t trailerBehindTree(int32_t treeEnd) const {
        const int64_t pages = (trailerBytes_ + kPageBytes - 1) / kPageBytes;
        if (pages <= 0 || treeEnd + pages >= INT32_MAX - 1) return 0;
        for (int32_t p = treeEnd; p < treeEnd + pages; ++p)
            if (!free_.isSafe(p)) return 0;
        return treeEnd;
    }

    // Writes the free list that page 1 commits: every page the generation no
    // longer names when it is the master's only one, else the free pages this
    // close did not take. The data behind the pages goes right after the
    // tree when the committed state leaves those pages free (so that a file
    // saved again and again does not grow), else after everything.
    int32_t writeFreeList() {
        std::vector<int32_t> pages;
        int32_t treeEnd = 0, low = 0;
        if (!unnamedPages(&pages, &treeEnd)) {
            pages = free_.leftover();
        } else if (trailerBytes_ > 0 && (low = trailerBehindTree(treeEnd)) != 0) {
            pages.erase(std::remove_if(pages.begin(), pages.end(), [low](int32_t p) { return p >= low; }), pages.end());
        }
        const int32_t endBefore = free_.end();
        int32_t head = 0, count = 0;
        if (Io io = free_.write(cur().master, std::move(pages), &head, &count)) return plain(io, 5, 6);
        pool(5, 3) = count;
        // A list page drawn after the end leaves no room right after the tree.
        pool(5, 6) = low != 0 && free_.end() == endBefore ? low : free_.end();
        pool(5, 7) = head;
        return 0;
    }

    int32_t writeTrailer() {
        if (trailerBytes_ <= 0 || !trailer()) return 0;
        return trailer()->write(cur().master, int64_t{pool(5, 6) - 1} * kPageBytes) == 0 ? 0 : kv::fail(6);
    }

    // Writes the directory entry of g and page 1. TO: continuation pages and
    // the entry first, page 1 (the count) last. OVER: page 1 (the allocator)
    // first, then the entry that switches the generation over.
    int32_t writeDirectory() {
        if (empty_) {
            page1_.fill(0);
            page1_[page1::kMagicWord] = kMagic;
        }
        page1_[page1::kVersion] = dbVersion() + 100;
        if (to_) page1_[page1::kGenerations] = count_ + 1;
        else if (empty_ || count_ == 0) page1_[page1::kGenerations] = std::max(g_, 1);
        Page continuation{};
        int32_t continuationPage = 0;
        if (g_ <= kDirectoryInPage1) {
            page1_[page1::kDirectory + g_ - 1] = headerPage_;
        } else if (int32_t st = placeContinuation(continuation, &continuationPage); st != 0) {
            return st;
        }
        if (to_ && continuationPage != 0) {
            if (Io io = writePage(cur().master, continuationPage, continuation.data())) return plain(io, 5, 6);
        }
        if (int32_t st = writeFreeList(); st != 0) return st;
        if (int32_t st = writeTrailer(); st != 0) return st;
        std::copy_n(&pool(5, 1), 10, &page1_[page1::kPool]);
        // The disk may write pages in any order: the new ones must be on it
        // before page 1 names them.
        if (int32_t st = syncMaster(); st != 0) return st;
        page1Written_ = true;   // from here on the new pages may be named
        if (Io io = writePage(cur().master, 1, page1_.data())) return plain(io, 5, 6);
        if (!to_ && continuationPage != 0) {
            if (Io io = writePage(cur().master, continuationPage, continuation.data())) return plain(io, 5, 6);
        }
        if (to_ && count_ > 0 && saved_[4] != 0) {
            std::array<int32_t, 12> head{};
            const int64_t at = int64_t{saved_[4] - 1} * kPageBytes;
            if (Io io = readAt(cur().master, at, head.data(), 48)) return plain(io, 5, 6);
            head[genheader::kDerived] = g_;
            if (Io io = writeAt(cur().master, at, head.data(), 48)) return plain(io, 5, 6);
        }
        // A close that succeeds has its state on the disk.
        return syncMaster();
    }

    static int32_t syncMaster() {
        const aiFileHandle fd = m_aicGetFileHandle(cur().master);
        if (fd < 0 || kvsys::fileSync(static_cast<int>(fd)) != 0) return kv::fail(6);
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
        int32_t current = page1_[page1::kContinuation];
        Page before{};
        for (int32_t i = 1; i <= k; ++i) {
            if (current == 0) {
                if (!to_) return kv::fail(5);
                int32_t fresh = 0;
                if (int32_t st = drawPage(&fresh); st != 0) return st;
                if (previous == 0) {
                    page1_[page1::kContinuation] = fresh;
                } else {
                    before[0] = fresh;
                    if (Io io = writePage(cur().master, previous, before.data())) return plain(io, 5, 6);
                }
                page.fill(0);
                current = fresh;
            } else if (current <= std::max(previous, 1) || !pageInFile(current, pool(5, 6))) {
                return kv::fail(6);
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

    // A failed merge gives back the disk space of the pages it wrote after
    // the end of the master as it was (the data behind its pages kept), so
    // that the work file can take the changes even when the disk ran full;
    // page 1 was not written, so no generation names them.
    void releaseUncommitted() const {
        if (!known_ || page1Written_ || committedEnd_ < 0) return;
        const aiFileHandle fd = m_aicGetFileHandle(cur().master);
        struct stat st {};
        if (fd < 0 || ::fstat(static_cast<int>(fd), &st) != 0 || st.st_size <= committedEnd_) return;
        [[maybe_unused]] const int rc = kvsys::fileTruncate(static_cast<int>(fd), committedEnd_);
    }

    bool to_;
    const void* data_;
    int32_t length_;
    RunWriter run_;
    std::array<int32_t, 10> saved_{};
    Page page1_{};
    bool empty_ = true;
    bool known_ = false, page1Written_ = false;
    int64_t committedEnd_ = 0, fileBytes_ = 0, trailerBytes_ = 0;
    int32_t count_ = 0, opened_ = 0, g_ = 0, estimate_ = 1, headerPage_ = 0;
    int32_t written_ = 0;        // pages of the tree written
    bool unchanged_ = false;     // an OVER that found nothing to write
    FreePages free_;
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
            std::copy_n(h + genheader::kPools, 10, masterPool.begin());
            fromHeader = true;
        } else {
            h[genheader::kWritten] = -1;
        }
    }
    h[0] = h[1] = 0;
    std::copy_n(&cb(1), 10, h + genheader::kControl);
    for (int32_t b = 1; b <= 4; ++b) getPool(b, h + genheader::kPools + 10 * (b - 1));
    if (fromMaster) h[genheader::kPools + 8] = a2ulistHead();
    if (fromHeader) std::copy_n(masterPool.begin(), 10, h + genheader::kSourcePool);
    int32_t headerPage = 0;
    a1nwpn(&headerPage);
    if (Io io = writePage(cur().work, headerPage, h)) return plain(io, 8, 9);
    h[page1::kMagicWord] = kMagic;
    h[page1::kVersion] = dbVersion() + 100;
    getPool(6, h + page1::kPool);
    h[page1::kGenerations] = 1;
    h[page1::kDirectory] = headerPage;
    if (Io io = writePage(cur().work, 1, h)) return plain(io, 8, 9);
    workSaveMark(db) = pool(6, 6);
    return 0;
}

namespace {

// After a generation reached the master, the work file's own save is of an
// older state: its page 1 is rewritten to record no generation, so that
// neither a work open nor the work/master check takes it for the new one.
void retireWorkSave() {
    Page page{};
    page[page1::kMagicWord] = kMagic;
    page[page1::kVersion] = dbVersion() + 100;
    getPool(6, &page[page1::kPool]);
    writePage(cur().work, 1, page.data());
}

// Dirty pages of the current database in the cache.
int32_t dirtyPages() {
    const auto& t = slots();
    int32_t n = 0;
    for (int32_t s = 1; s <= t.n; ++s)
        if (t.pmv[s] == cur().slot && t.pml[s] < 0) ++n;
    return n;
}

}  // namespace

int32_t a2OpenWork(int32_t id) {
    const int32_t slot = slotOf(id);
    if (id <= 0 || slot <= 0 || !blockInUse(slot)) return kv::fail(1);
    if (cbWord(slot, 3) != 0) return kv::fail(4);
    if (cbWord(slot, 1) == cbWord(slot, 2)) return kv::fail(10);
    damageOf(slot) = 0;
    CurrentDbGuard guard;
    enter(id);
    Buffer a, b;
    if (!a.take() || !b.take()) return kv::fail(5);
    int32_t got = 0;
    if (Io io = readPage(cur().master, 1, a.words(), &got, true)) return composed(io, 6, 7);
    int32_t masterCount = 0;
    if (got == 0) {
        templatePool(5, 2);
    } else {
        if (got < kPageBytes || !masterPage1Valid(a.words())) return kv::fail(11);
        setPool(5, a.words() + page1::kPool);
        masterCount = a.words()[page1::kGenerations];
    }
    const int32_t masterNext = pool(5, 6);
    int32_t* w = b.words();
    if (Io io = readPage(cur().work, 1, w, &got, true)) return composed(io, 8, 9);
    if (got == 0) return kv::failFrom(-1, 9);
    if (got < kPageBytes || !headerValid(w) || w[page1::kGenerations] != 1) return kv::fail(11);
    const int32_t workNext = w[page1::kNextPage];
    if (workNext < 3 || !pageInFile(w[page1::kDirectory], workNext)) return kv::fail(11);
    setPool(6, w + page1::kPool);
    if (Io io = readPage(cur().work, w[page1::kDirectory], w)) return composed(io, 8, 9);
    // The control words name pages of both files; a master page the save
    // names must lie in the master, and the opened generation among its own.
    const int32_t* control = w + genheader::kControl;   // control-block words 1-10
    auto masterPageOk = [&](int32_t page) { return page == 0 || pageInFile(page, masterNext); };
    if (!cellPoolsValid(w + genheader::kPools) || !masterPageOk(control[3]) || !masterPageOk(control[4]) ||
        !pageInFile(control[5], workNext) || control[6] < 1 || control[6] > std::max(masterCount, 1))
        return kv::fail(11);
    for (int32_t blk = 1; blk <= 4; ++blk) setPool(blk, w + genheader::kPools + 10 * (blk - 1));
    std::copy_n(control + 2, 8, &cb(3));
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
    std::fill_n(slotPage(root) + kHandleColumn, kEntries, 0);
    if (!workColumnSaved(slotPage(root), workNext)) {
        m_a1fpm(root);
        return kv::fail(11);
    }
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
    if (got < kPageBytes || !masterPage1Valid(page)) return kv::failFrom(-1, 6);
    const int32_t count = page[page1::kGenerations];
    if (delta == 0 && *generation == 0) {
        *generation = count;
        return 0;
    }
    const int64_t candidate = int64_t{*generation} + delta;
    if (candidate <= 0 || candidate > count) {
        *generation = 0;
        return 1;
    }
    Io io;
    bool missing = false;
    const int32_t entry = directoryEntry(cur().master, page, static_cast<int32_t>(candidate), &io, &missing);
    if (io) return composed(io, 5, 6);
    if (missing) return 1;
    if (entry == 0) {
        *generation = 0;
        return 1;
    }
    *generation = static_cast<int32_t>(candidate);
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

void m_a2strl(const a2Trailer* t) { trailerSlot() = t; }

int32_t m_a2open(int32_t id, const char* mode, int32_t generation) {
    // What the database's cells hold may change without a write of them.
    if (blockInUse(slotOf(id))) stampDb(slotOf(id));
    m_a2Protect(1);
    struct Unprotect {
        ~Unprotect() { m_a2Protect(0); }
    } unprotect;
    const int32_t slot = slotOf(id);
    if (id <= 0 || slot <= 0 || !blockInUse(slot)) return kv::fail(1);
    if (generation < 0) return kv::fail(3);
    if (cbWord(slot, 1) == 0 || cbWord(slot, 2) == 0 || cbWord(slot, 3) != 0) return kv::fail(4);
    damageOf(slot) = 0;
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
    if (got < kPageBytes || !masterPage1Valid(page)) return kv::fail(11);
    const int32_t count = page[page1::kGenerations];
    const int32_t nextPage = page[page1::kNextPage];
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
    if (!pageInFile(headerPage, nextPage)) return kv::fail(11);
    if (Io io = readPage(cur().master, headerPage, page)) return composed(io, 6, 7);
    const int32_t root = page[genheader::kRoot];
    if (!cellPoolsValid(page + genheader::kPools) || (root != 0 && !pageInFile(root, nextPage)))
        return kv::fail(11);
    for (int32_t b = 1; b <= 4; ++b) setPool(b, page + genheader::kPools + 10 * (b - 1));
    templatePool(5, 2);
    templatePool(6, 2);
    cb(4) = root;
    cb(5) = headerPage;
    cb(6) = 0;
    cb(7) = generation;
    cb(8) = count;
    cb(9) = page[genheader::kDerived];
    cb(10) = page[genheader::kParent];
    buffer.release();
    refreshCurrent();
    if (cb(4) == 0) return a1newrt() == 0 ? 0 : kv::fail(5);
    int32_t rootSlot = 0;
    if (a1gslot(kRoot, &rootSlot) != 0) return kv::fail(5);
    if (Io io = readPage(cur().master, cb(4), slotPage(rootSlot))) {
        m_a1fpm(rootSlot);
        return composed(io, 6, 7);
    }
    clearSessionColumns(slotPage(rootSlot));
    // Every level-2 page the pools count has its page in the master.
    const int32_t* rootWords = slotPage(rootSlot);
    for (int32_t r = 1; r < pool(4, 6) && r <= kEntries; ++r) {
        if (!pageInFile(rootWords[kMasterColumn + r - 1], nextPage)) {
            m_a1fpm(rootSlot);
            return kv::fail(11);
        }
    }
    slots().pml[rootSlot] = 1;
    cb(3) = rootSlot;
    return 0;
}

// TO and OVER write each changed page once, to the master. Only when that
// fails do the changes go to the work file (as a close flushes them), so the
// database stays open with its state saved there for a retry.
int32_t m_a2clos(int32_t id, const char* mode, const void* data, int32_t length, int32_t* generation) {
    // What the database's cells hold may change without a write of them.
    if (blockInUse(slotOf(id))) stampDb(slotOf(id));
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
    // What was read of a damaged database is not written anywhere: the files
    // keep what they held, and only a cancel closes it.
    if (m != CloseMode::kCancel && damageOf(slot) != 0) return kv::fail(11);
    CurrentDbGuard guard;
    enter(id);
    if (m == CloseMode::kCancel) {
        a2uclose(id);
        closeDb();
        return 0;
    }
    pool(1, 9) = a2uchain();
    struct ModeBack {
        ~ModeBack() { m_aisdfg(0, 0); }
    } modeBack;
    if (m != CloseMode::kWork) {
        int32_t written = 0;
        const int32_t expected = pool(6, 6) + dirtyPages();
        if (int32_t st = Merge(m == CloseMode::kTo, data, length, expected).run(&written); st != 0) {
            m_aisdfg(1, 0);
            if (int32_t flushed = flushToWork(false); flushed != 0) return flushed;
            return kv::fail(st);
        }
        m_aisdfg(0, 0);
        retireWorkSave();
        if (generation) *generation = written;
        closeDb();
        return 0;
    }
    m_aisdfg(1, 0);
    if (int32_t st = flushToWork(false); st != 0) return st;
    closeDb();
    return 0;
}

int32_t m_a2wsav(int32_t id) {
    const int32_t slot = slotOf(id);
    if (id <= 0 || slot <= 0 || !blockInUse(slot) || cbWord(slot, 3) == 0) return kv::fail(1);
    if (damageOf(slot) != 0) return kv::fail(11);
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
    // A work file that is no save of ours records no master generation.
    const bool saved = !io && headerValid(w.data()) && w[page1::kGenerations] == 1 &&
                       pageInFile(w[page1::kDirectory], w[page1::kNextPage]);
    if (!io && saved) io = readPage(file, w[page1::kDirectory], header.data());
    m_aiccls0(file);
    if (io) return plain(io, 18, 19);
    if (!saved || header[genheader::kWritten] == 0) return kv::fail(2);
    if (m_aicopn0(master, "I", "INTO", &file) != 0) return kv::fail(11);
    io = readPage(file, 1, m.data(), &got, true);
    if (io) {
        m_aiccls0(file);
        return plain(io, 15, 16);
    }
    if (header[genheader::kWritten] == -1) {
        m_aiccls0(file);
        return got == 0 ? 0 : kv::fail(1);
    }
    if (got < kPageBytes) {
        m_aiccls0(file);
        return kv::fail(16);
    }
    // Checked as an open checks it: a master the open would refuse.
    if (!masterPage1Valid(m.data())) {
        m_aiccls0(file);
        return kv::fail(11);
    }
    const int32_t count = m[page1::kGenerations];
    const int32_t nextPage = m[page1::kNextPage];
    const int32_t latest = count == 0 ? 0 : directoryEntry(file, m.data(), count, &io);
    if (io || !pageInFile(latest, nextPage)) {
        m_aiccls0(file);
        return io ? plain(io, 15, 16) : kv::fail(1);
    }
    io = readPage(file, latest, m.data());
    m_aiccls0(file);
    if (io) return plain(io, 15, 16);
    using namespace genheader;
    const bool same = std::equal(m.begin() + kWritten, m.begin() + kWritten + kTimeWords, header.begin() + kWritten) &&
                      std::equal(m.begin() + kPools, m.begin() + kPools + 10, header.begin() + kSourcePool);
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

int32_t m_a2qdmg(int32_t id) {
    const int32_t slot = slotOf(id);
    if (id <= 0 || slot <= 0 || slot > kTableWords || !blockInUse(slot)) return 0;
    return damageOf(slot);
}

int32_t m_a2qmfsz(void) {
    requireCurrent("a2qmfsz");
    std::array<int32_t, 10> words{};
    int32_t got = 0;
    if (Io io = readAt(cur().master, int64_t{page1::kPool} * 4, words.data(), 40, &got, true)) {
        plain(io, 5, 6);
        return -1;
    }
    if (got < 40) return 0;
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{words[5] - 1} * kPageBytes, 0, INT32_MAX));
}

KV_END_C
