// Cells and cell chains of the current database.
//
// Invariants
//  - An allocated cell has word 2 != 0: a negative mark in a record's first
//    cell, the previous cell's id in every later cell; word 1 links to the
//    next cell, a value < 1 ending the chain.
//  - A free cell has words 2 to S cleared and word 1 = minus the next free
//    cell; pool block 1 word 7 holds minus the list's first cell: the most
//    recently freed, but after many frees the list, or its run of cells
//    freed since, is put in cell order (orderFreeRun), so that long
//    sessions fill the file as fresh ones do.
//  - Positions from the page cache are used only until the next lookup of
//    another cell; every routine looks a cell up again after such a call.
//  - Cell ids, links and marks come from the file as often as from callers:
//    one that does not fit is damage (reported, the routine ending as if the
//    chain ended there), never a stop. A walk enters a linked cell only when
//    that cell names the cell it came from, so no damaged chain leads round.
//    Only misuse that no file can cause stops: no open database, a negative
//    position or count, a routine the cell kind does not support.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwaz/status.h"
#include "store/kernel.h"
#include "store/smallcopy.h"

namespace kv::store {

int32_t& freedSinceOrder(int32_t dbSlot) {
    // Memory only: the list itself is the file's.
    static std::array<int32_t, kTableWords / kBlockWords + 1> freed{};
    const auto at = static_cast<size_t>(dbIndex(dbSlot));
    static int32_t spare = 0;
    return at < freed.size() ? freed[at] : spare;
}

namespace {

int32_t cellSize() { return cur().cellSize; }
int32_t dataPerCell() { return cur().cellSize - 2; }
int32_t* cellAt(int32_t pos) { return pageWord(pos); }
int32_t readWord(int32_t cell, int32_t k) { return cellAt(a1vp(cell))[k - 1]; }
void writeWord(int32_t cell, int32_t k, int32_t value) { cellAt(a1vw(cell))[k - 1] = value; }

// The checks every position routine makes on the cell it is given; false
// (damage reported) when the cell is no cell of a record.
bool checkCell(const char* name, int32_t cell) {
    requireOpen(name);
    if (cell <= 0) {
        damaged(name, 1);
        return false;
    }
    return true;
}
bool checkAllocated(const char* name, int32_t cell) {
    if (readWord(cell, 2) == 0) {
        damaged(name, 3);
        return false;
    }
    return true;
}
// The cell a link leads to, when it names the cell the link came from.
bool linksBack(const char* name, int32_t from, int32_t link) {
    if (readWord(link, 2) == from) return true;
    damaged(name, 3);
    return false;
}
void checkChained(const char* name) {
    if (pool(1, 5) != 2) stop(name, 2);
}

int32_t& freedHere() { return freedSinceOrder(cur().slot); }

// The first k cells of the free list relinked in ascending cell order, the
// rest left as it is; whole: k is the list's length, which the list must
// have. Freed cells are taken back last freed first: after a long session
// of deletions and filings the cells of records made one after another lay
// all over the file, and every read of them found another page (a long
// session's area pick took twice a fresh one's). Taken in order, they fill
// the file as a fresh drawing does. A list made long by an earlier mass
// deletion is ordered whole only after as many frees again, so the run
// freed since is ordered alone meanwhile: refiling every figure after a
// deletion of a few thousand records put consecutive figures pages apart
// (a box split after such a session cost a fifth more). A run that does not
// read as one (damage) is left as it is.
void orderFreeRun(int32_t k, bool whole) {
    freedHere() = 0;
    const int32_t count = std::min(k, pool(1, 3));
    if (count < 2) return;
    std::vector<int32_t> cells;
    cells.reserve(static_cast<size_t>(count));
    int32_t link = pool(1, 7);
    while (link != 0 && static_cast<int32_t>(cells.size()) < count) {
        const int32_t cell = -link;
        if (cell < 1 || cell >= pool(1, 6)) return;
        const int32_t* w = cellAt(a1vp(cell));
        if (w[1] != 0) return;
        cells.push_back(cell);
        link = w[0];
    }
    if (whole && (static_cast<int32_t>(cells.size()) != count || link != 0)) return;
    if (std::is_sorted(cells.begin(), cells.end())) return;
    std::sort(cells.begin(), cells.end());
    if (std::adjacent_find(cells.begin(), cells.end()) != cells.end()) return;
    for (size_t i = 0; i < cells.size(); ++i) cellAt(a1vw(cells[i]))[0] = i + 1 < cells.size() ? -cells[i + 1] : link;
    pool(1, 7) = -cells.front();
}

// Takes one cell without journaling; 0 when no page can be added.
int32_t allocate() {
    int32_t cell;
    // Put in order once as many cells were freed as half the list holds (a
    // walk of the list costs a step for every cell freed since); the cells
    // freed since alone once there are kHeadRun of them.
    constexpr int32_t kHeadRun = 2048;
    if (const int32_t freed = freedHere(); pool(1, 7) != 0 && freed >= kHeadRun) {
        const bool whole = freed >= std::max(4096, pool(1, 3) / 2);
        orderFreeRun(whole ? pool(1, 3) : freed, whole);
    }
    if (pool(1, 7) != 0) {
        cell = -pool(1, 7);
        const int32_t pos = a1vw(cell);
        int32_t* w = cellAt(pos);
        if (isScratch(pos)) return 0;
        if (w[1] != 0) {
            damaged("a2ga", 3);   // the free list leads into a cell in use
            return 0;
        }
        pool(1, 7) = w[0];
        w[0] = 0;
        --pool(1, 3);
    } else {
        if (pool(1, 2) == 0) {
            pool(1, 8) = 1;
            const int32_t st = a1newcp();
            pool(1, 8) = 0;
            if (st != 0) return 0;
        }
        cell = pool(1, 6);
        ++pool(1, 6);
        --pool(1, 2);
    }
    writeWord(cell, 2, kMarkNew);
    return cell;
}

// Puts one cell on the free list, clearing words 2 to S.
void release(int32_t cell) {
    int32_t* w = cellAt(a1vw(cell));
    w[0] = pool(1, 7);
    std::fill_n(w + 1, cellSize() - 1, 0);
    pool(1, 7) = -cell;
    ++pool(1, 3);
    ++freedHere();
}

// Frees cell and the rest of its chain; the previous cell's chain ends. A
// cell that is free already or does not name the one before it ends the
// freeing (damage).
void releaseChain(const char* name, int32_t cell) {
    const int32_t before = readWord(cell, 2);
    if (before > 0) writeWord(before, 1, 0);
    int32_t guard = pool(1, 6);
    for (int32_t previous = 0; cell >= 1; --guard) {
        const int32_t* w = cellAt(a1vp(cell));
        if (w[1] == 0 || (previous != 0 && w[1] != previous) || guard < 0) {
            damaged(name, 3);
            return;
        }
        const int32_t next = w[0];
        release(cell);
        previous = cell;
        cell = next;
    }
}

// Adds a cell after the last cell of a chain, the same cell with the same
// words as a2ea adds (its word 1 the old end's, still < 1), but with one
// lookup of each cell where a2ea makes several: the journal grows its record
// this way a cell at a time. 0 when none can be had or cell is not in use.
int32_t extendEnd(int32_t cell, int32_t end) {
    if (readWord(cell, 2) == 0) {
        damaged("a2ea", 3);
        kv::fail(1);
        return 0;
    }
    const int32_t fresh = allocate();
    if (fresh == 0) {
        kv::fail(1);
        return 0;
    }
    int32_t* w = cellAt(a1vw(fresh));
    w[0] = end;
    w[1] = cell;
    writeWord(cell, 1, fresh);
    if (a2urecording()) a2urins(cell, fresh);
    return fresh;
}

struct Cursor {
    int32_t cell;
    int32_t pos;   // position inside the cell, 1 to S - 2
};

// Walks from (cell, pos) to the cell holding pos. extend: add cells at the
// end. Returns false when the chain ends first (cursor: last cell reached and
// the position still to walk) or a cell could not be added (*failed).
bool walk(Cursor& at, bool extend, bool* failed = nullptr) {
    const int32_t d = dataPerCell();
    for (int32_t steps = 0; at.pos > d; ++steps) {
        // A chain passes each cell once: more steps than the database has
        // cells go round a loop of links that name each other back.
        if (steps > pool(1, 6)) {
            damaged("a2walk", 3);
            if (failed) *failed = true;
            return false;
        }
        int32_t link = readWord(at.cell, 1);
        if (link < 1) {
            if (!extend) return false;
            if (a2ea(at.cell, &link) != 0) {
                if (failed) *failed = true;
                return false;
            }
        } else if (!linksBack("a2walk", at.cell, link)) {
            if (failed) *failed = true;
            return false;
        }
        at.cell = link;
        at.pos -= d;
    }
    return true;
}

// Reads up to n words from the cursor; returns the count and leaves the
// cursor after the last word read.
int32_t readRun(Cursor& at, int32_t n, int32_t* values) {
    const int32_t d = dataPerCell();
    if (!walk(at, false)) return 0;
    int32_t done = 0;
    for (int32_t from = 0; done < n;) {
        const int32_t* w = cellAt(a1vp(at.cell));
        if (from != 0 && w[1] != from) {
            damaged("a2getn", 3);
            break;
        }
        const int32_t take = std::min(n - done, d - at.pos + 1);
        copyWords(w + at.pos + 1, take, values + done);
        done += take;
        at.pos += take;
        if (done < n) {
            const int32_t link = w[0];
            if (link < 1) break;
            from = at.cell;
            at.cell = link;
            at.pos = 1;
        }
    }
    return done;
}

// Writes n words from the cursor, extending the chain; 1 when a cell could
// not be added. The cursor ends after the last word written.
int32_t writeRun(Cursor& at, int32_t n, const int32_t* values) {
    const int32_t d = dataPerCell();
    bool failed = false;
    if (!walk(at, true, &failed)) return 1;
    int32_t done = 0;
    for (int32_t from = 0; done < n;) {
        const int32_t pos = a1vw(at.cell);
        int32_t* w = cellAt(pos);
        if (isScratch(pos) || (from != 0 && w[1] != from)) return damaged("a2putn", 3);
        const int32_t take = std::min(n - done, d - at.pos + 1);
        copyWords(values + done, take, w + at.pos + 1);
        done += take;
        at.pos += take;
        if (done < n) {
            int32_t link = w[0];
            if (link < 1 && (link = extendEnd(at.cell, link)) == 0) return 1;
            from = at.cell;
            at.cell = link;
            at.pos = 1;
        }
    }
    return 0;
}

// ---- kind 3: tree records ----
//
// First cell: word 4 the depth d, word 5 the last cell of the tree's chain
// (0: the first cell itself), words 6 to S the positions 1 to S - 5 (d = 0)
// or the ids of up to S - 5 children (d >= 1), each covering (S - 2)^d
// positions. Inner cells hold S - 2 child ids in words 3 to S, leaves S - 2
// positions. Every cell of a tree lies in one chain, new cells at its end.

constexpr int32_t kTreeDepthWord = 4;
constexpr int32_t kTreeLastWord = 5;

int64_t treeCapacity(int32_t depth) {
    int64_t capacity = cellSize() - 5;
    for (int32_t d = 0; d < depth && capacity < INT32_MAX; ++d) capacity *= dataPerCell();
    return std::min<int64_t>(capacity, INT32_MAX);
}

// Writes words of a cell of the tree in place: depth, last cell, child ids
// and content moved down a level. These never go through the position
// writers, so the journal is told here; otherwise undoing a step that grew
// the tree would leave links naming cells the undo parked.
void writeTreeWords(int32_t first, int32_t cell, int32_t word, int32_t n, const int32_t* values) {
    a2urcell(first, cell, word, n, values);
    copyWords(values, n, cellAt(a1vw(cell)) + word - 1);
}

// A new cell at the end of the tree's chain; 0 when none can be had.
int32_t newTreeCell(int32_t first) {
    int32_t last = readWord(first, kTreeLastWord);
    if (last < 1) last = first;
    int32_t added = 0;
    if (a2ea(last, &added) != 0) return 0;
    writeTreeWords(first, first, kTreeLastWord, 1, &added);
    return added;
}

// Moves the first cell's content into a new first child; false when no cell.
bool addTreeLevel(int32_t first) {
    const int32_t child = newTreeCell(first);
    if (child == 0) return false;
    // Words 4 to S of the first cell: depth, last cell, then content.
    const int32_t headCount = cellSize() - kTreeDepthWord + 1;
    std::vector<int32_t> head(static_cast<size_t>(headCount));
    std::copy_n(cellAt(a1vp(first)) + kTreeDepthWord - 1, headCount, head.begin());
    int32_t* content = head.data() + 2;
    const int32_t count = cellSize() - 5;
    writeTreeWords(first, child, 3, count, content);
    ++head[0];
    std::fill_n(content, count, 0);
    content[0] = child;
    writeTreeWords(first, first, kTreeDepthWord, headCount, head.data());
    return true;
}

struct TreeWord {
    int32_t cell;
    int32_t word;
};

// The cell word holding position p (within the capacity). create: missing
// cells are added (false with *failed when none can be had); else false
// when the subtree does not exist.
bool locateTree(int32_t first, int32_t p, bool create, TreeWord* out, bool* failed) {
    const int32_t depth = readWord(first, kTreeDepthWord);
    if (depth == 0) {
        *out = {first, 5 + p};
        return true;
    }
    int64_t span = treeCapacity(depth) / (cellSize() - 5);
    int64_t rest = p - 1;
    int32_t holder = first;
    // A depth the positions cannot need, or one beyond what a cell can
    // address, comes from a damaged first cell.
    if (span == 0 || rest / span > cellSize() - 6) {
        damaged("a2tree", 4);
        return false;
    }
    int32_t word = 6 + static_cast<int32_t>(rest / span);
    rest %= span;
    for (int32_t level = depth; level > 0; --level) {
        int32_t child = readWord(holder, word);
        if (child == 0) {
            if (!create) return false;
            child = newTreeCell(first);
            if (child == 0) {
                *failed = true;
                return false;
            }
            writeTreeWords(first, holder, word, 1, &child);
        }
        if (level == 1) {
            *out = {child, 3 + static_cast<int32_t>(rest)};
            return true;
        }
        span /= dataPerCell();
        holder = child;
        if (span == 0 || rest / span > cellSize() - 3) {
            damaged("a2tree", 4);
            return false;
        }
        word = 3 + static_cast<int32_t>(rest / span);
        rest %= span;
    }
    return false;
}

void checkTree(const char* name) {
    if (cellSize() < 6) stop(name, 2);
}

}  // namespace

// Reads n positions of a tree record from p; positions in missing subtrees
// read as 0. Returns the number of positions within the tree's capacity.
int32_t a2TreeRead(int32_t first, int32_t p, int32_t n, int32_t* values) {
    checkTree("a2TreeRead");
    const int64_t capacity = treeCapacity(readWord(first, kTreeDepthWord));
    const int32_t count = static_cast<int32_t>(std::clamp<int64_t>(capacity - p + 1, 0, n));
    for (int32_t i = 0; i < count; ++i) {
        TreeWord at{};
        bool failed = false;
        values[i] = locateTree(first, p + i, false, &at, &failed) ? readWord(at.cell, at.word) : 0;
    }
    return count;
}

// Writes n positions of a tree record from p, adding levels and cells as
// needed. 0, or 1 when a cell could not be had.
int32_t a2TreeWrite(int32_t first, int32_t p, int32_t n, const int32_t* values) {
    checkTree("a2TreeWrite");
    // All levels first: a level moves the first cell's words down, and the
    // journal notes them as they stand. Were positions of this write already
    // in them, undo would bring back the half-written words instead of those
    // the write found.
    if (int64_t{p} + n - 1 > INT32_MAX) stop("a2TreeWrite", 5);
    if (n > 0)
        while (int64_t{p} + n - 1 > treeCapacity(readWord(first, kTreeDepthWord)))
            if (!addTreeLevel(first)) return 1;
    for (int32_t i = 0; i < n; ++i) {
        TreeWord at{};
        bool failed = false;
        if (!locateTree(first, p + i, true, &at, &failed)) return 1;
        writeWord(at.cell, at.word, values[i]);
    }
    return 0;
}

namespace {

// Common entry of the position writers.
int32_t putWords(const char* name, int32_t cell, int32_t pos, int32_t n, const int32_t* values,
                 Cursor* after) {
    m_a2Protect(1);
    requireOpen(name);
    if (pos <= 0 || n < 0) stop(name, 5);
    if (!checkCell(name, cell)) {
        m_a2Protect(0);
        return kv::fail(1);
    }
    // Words within the first cell of a chain (headers, prefix words, short
    // records): written there at once, as the run below would, without its
    // walk. The one lookup also makes the in-use check.
    if (pool(1, 5) == 2 && n > 0 && int64_t{pos} + n - 1 <= dataPerCell()) {
        int32_t* w = cellAt(a1vp(cell));
        // A lookup that failed handed out the scratch cell, zeroed: not in use.
        if (w[1] == 0) {
            damaged(name, 3);
            m_a2Protect(0);
            return kv::fail(1);
        }
        markDirty(cur().memo.cpHandle);
        // Outside a recording the journal calls do nothing: asked once.
        const bool journal = a2urecording();
        if (journal && n == 1) {
            // The common journaled write: one word, its entry made at once.
            const int32_t before = w[pos + 1];
            w[pos + 1] = values[0];
            a2urword(cell, pos, before, values[0]);
            if (after) *after = Cursor{cell, pos + 1};
            m_a2Protect(0);
            return 0;
        }
        // The journal takes the words overwritten from the cell in hand.
        if (journal) a2urput0(cell, pos, n, w + pos + 1);
        copyWords(values, n, w + pos + 1);
        if (journal) a2urput();
        if (after) *after = Cursor{cell, pos + n};
        m_a2Protect(0);
        return 0;
    }
    if (!checkAllocated(name, cell)) {
        m_a2Protect(0);
        return kv::fail(1);
    }
    const bool tree = pool(1, 5) == 3 && after == nullptr;
    if (!tree) checkChained(name);
    // A failure still tells the journal, as a write nested in its own may.
    const bool journal = a2urecording();
    if (journal) a2urput0(cell, pos, n);
    Cursor at{cell, pos};
    const int32_t st = n == 0 ? 0 : tree ? a2TreeWrite(cell, pos, n, values) : writeRun(at, n, values);
    if (st != 0) {
        a2urputx();
        m_a2Protect(0);
        return kv::fail(1);
    }
    if (journal) a2urput();
    if (after) *after = at;
    m_a2Protect(0);
    return 0;
}

void getWords(const char* name, int32_t cell, int32_t pos, int32_t n, int32_t* values, int32_t* got,
              Cursor* after) {
    m_a2Protect(1);
    requireOpen(name);
    if (pos <= 0 || n < 0) stop(name, 5);
    *got = 0;
    if (after) *after = Cursor{cell, pos};
    if (!checkCell(name, cell)) {
        m_a2Protect(0);
        return;
    }
    // Words within the first cell of a chain (headers, prefix words): read
    // there at once, with the one lookup that also checks the cell.
    if (pool(1, 5) == 2 && int64_t{pos} + n - 1 <= dataPerCell()) {
        const int32_t* w = cellAt(a1vp(cell));
        if (w[1] == 0) {
            damaged(name, 3);
        } else if (n > 0) {
            copyWords(w + pos + 1, n, values);
            *got = n;
            if (after) *after = Cursor{cell, pos + n};
        }
        m_a2Protect(0);
        return;
    }
    if (!checkAllocated(name, cell)) {
        m_a2Protect(0);
        return;
    }
    if (pool(1, 5) == 3 && after == nullptr) {
        *got = n == 0 ? 0 : a2TreeRead(cell, pos, n, values);
        m_a2Protect(0);
        return;
    }
    checkChained(name);
    Cursor at{cell, pos};
    *got = n == 0 ? 0 : readRun(at, n, values);
    if (after) *after = at;
    m_a2Protect(0);
}

// Number of positions the chain from cell holds.
int64_t chainPositions(int32_t cell) {
    int64_t cells = 0;
    int32_t guard = pool(1, 6);
    for (int32_t c = cell; c >= 1 && guard-- > 0; c = readWord(c, 1)) ++cells;
    return cells * dataPerCell();
}

void blockRead(const char* name, int32_t cell, int32_t word, int32_t n, int32_t* values, int32_t* got,
               bool allocatedOnly) {
    requireOpen(name);
    if (word <= 0 || word > cellSize()) stop(name, 5);
    *got = 0;
    if (!checkCell(name, cell)) return;
    const int32_t* w = cellAt(a1vp(cell));
    if (allocatedOnly && w[1] == 0) {
        damaged(name, 3);
        return;
    }
    const int32_t count = std::max(0, std::min(n, cellSize() - word + 1));
    copyWords(w + word - 1, count, values);
    *got = count;
}

void blockWrite(const char* name, int32_t cell, int32_t word, int32_t n, const int32_t* values,
                bool allocatedOnly) {
    requireOpen(name);
    if (word <= 0 || word > cellSize() || n < 0 || word + n - 1 > cellSize()) stop(name, 5);
    if (!checkCell(name, cell) || (allocatedOnly && !checkAllocated(name, cell))) return;
    int32_t* w = cellAt(a1vw(cell));
    copyWords(values, n, w + word - 1);
}

}  // namespace

int32_t a2ea(int32_t cell, int32_t* added) {
    if (!checkCell("a2ea", cell) || !checkAllocated("a2ea", cell)) return kv::fail(1);
    const int32_t fresh = allocate();
    if (fresh == 0) return kv::fail(1);
    const int32_t follower = readWord(cell, 1);
    writeWord(fresh, 1, follower);
    writeWord(fresh, 2, cell);
    writeWord(cell, 1, fresh);
    if (follower >= 1) writeWord(follower, 2, fresh);
    a2urins(cell, fresh);
    *added = fresh;
    return 0;
}

void a2ca(int32_t cell) {
    m_a2Protect(1);
    const int32_t before = checkCell("a2ca", cell) ? readWord(cell, 2) : 0;
    if (before <= 0) {
        if (cell > 0) damaged("a2ca", before == 0 ? 3 : 4);
        m_a2Protect(0);
        return;
    }
    const int32_t after = readWord(cell, 1);
    writeWord(before, 1, after);
    if (after >= 1) writeWord(after, 2, before);
    writeWord(cell, 1, 0);
    if (a2urecording()) a2urcut1(cell);
    else release(cell);
    m_a2Protect(0);
}

void a2gn2b(int32_t cell, int32_t pos, int32_t n, int32_t* values, int32_t* ignored, int32_t* nextCell,
            int32_t* nextPos) {
    requireOpen("a2gn2");
    checkChained("a2gn2");
    *ignored = 0;
    *nextCell = cell;
    *nextPos = pos;
    if (!checkCell("a2gn2", cell) || !checkAllocated("a2gn2", cell)) {
        std::fill_n(values, std::max(n, 0), 0);
        return;
    }
    const int32_t d = dataPerCell();
    Cursor at{cell, pos};
    bool ended = false;
    while (at.pos < 1) {
        const int32_t before = readWord(at.cell, 2);
        if (before <= 0) {
            ended = true;
            break;
        }
        at.cell = before;
        at.pos += d;
    }
    for (int32_t i = n - 1; i >= 0 && !ended; --i) {
        values[i] = readWord(at.cell, at.pos + 2);
        if (--at.pos < 1) {
            const int32_t before = readWord(at.cell, 2);
            if (before <= 0) break;
            at.cell = before;
            at.pos = d;
        }
    }
    *nextCell = at.cell;
    *nextPos = at.pos;
}

void a2bgnu(int32_t cell, int32_t word, int32_t n, int32_t* values, int32_t* got) {
    blockRead("a2bgn", cell, word, n, values, got, false);
}

void a2bpn(int32_t cell, int32_t word, int32_t n, const int32_t* values) {
    blockWrite("a2bpn", cell, word, n, values, true);
}

void a2bpnu(int32_t cell, int32_t word, int32_t n, const int32_t* values) {
    blockWrite("a2bpn", cell, word, n, values, false);
}

int32_t a2qdsz() {
    requireCurrent("a2qdsz");
    return (pool(1, 1) - pool(1, 2) - pool(1, 3)) * cellSize() * 4;
}

}  // namespace kv::store

using namespace kv::store;

KV_BEGIN_C

int32_t m_a2ga(int32_t* cell) {
    m_a2Protect(1);
    requireOpen("a2ga");
    const int32_t fresh = allocate();
    if (fresh == 0) {
        m_a2Protect(0);
        return kv::fail(1);
    }
    a2urcre(fresh);
    *cell = fresh;
    m_a2Protect(0);
    return 0;
}

void m_a2fa(int32_t cell) {
    m_a2Protect(1);
    const int32_t mark = checkCell("a2fa", cell) ? readWord(cell, 2) : 0;
    if (mark == 0) {
        if (cell > 0) damaged("a2fa", 3);
        m_a2Protect(0);
        return;
    }
    if (mark < 0 && a2urecording()) {
        a2urdel(cell);
    } else {
        releaseChain("a2fa", cell);
    }
    m_a2Protect(0);
}

void m_a2get(int32_t cell, int32_t pos, int32_t* value, int32_t* got) {
    int32_t v = 0;
    getWords("a2get", cell, pos, 1, &v, got, nullptr);
    if (*got == 1) *value = v;
}

void m_a2getn(int32_t cell, int32_t pos, int32_t n, int32_t* values, int32_t* got) {
    getWords("a2getn", cell, pos, n, values, got, nullptr);
}

void m_a2gn2(int32_t cell, int32_t pos, int32_t n, int32_t* values, int32_t* got, int32_t* nextCell,
             int32_t* nextPos) {
    Cursor at{};
    getWords("a2gn2", cell, pos, n, values, got, &at);
    *nextCell = at.cell;
    *nextPos = at.pos;
}

int32_t m_a2put(int32_t cell, int32_t pos, int32_t value) {
    return putWords("a2put", cell, pos, 1, &value, nullptr);
}

int32_t m_a2putn(int32_t cell, int32_t pos, int32_t n, const int32_t* values) {
    return putWords("a2putn", cell, pos, n, values, nullptr);
}

int32_t m_a2pn2(int32_t cell, int32_t pos, int32_t n, const int32_t* values, int32_t* nextCell,
                int32_t* nextPos) {
    Cursor at{cell, pos};
    const int32_t st = putWords("a2pn2", cell, pos, n, values, &at);
    *nextCell = at.cell;
    *nextPos = at.pos;
    return st;
}

void m_a2bgn(int32_t cell, int32_t word, int32_t n, int32_t* values, int32_t* got) {
    m_a2Protect(1);
    blockRead("a2bgn", cell, word, n, values, got, true);
    m_a2Protect(0);
}

void m_a2bgnf(int32_t cell, int32_t word, int32_t n, int32_t* values, int32_t* got) {
    m_a2Protect(1);
    requireOpen("a2bgn");
    if (word <= 0 || word > cellSize()) stop("a2bgn", 5);
    *got = 0;
    if (!checkCell("a2bgn", cell)) {
        m_a2Protect(0);
        return;
    }
    const int32_t k = cur().cellsPerPage;
    const int32_t p = (cell - 1) / k + 1;
    if (cell < pool(1, 6) && p < pool(2, 6)) {
        const int32_t masterPage = pageWord(a1va(p))[kEntries];
        const int32_t count = std::max(0, std::min(n, cellSize() - word + 1));
        if (masterPage > 0 && count > 0) {
            const int64_t offset = int64_t{masterPage - 1} * kPageBytes +
                                   int64_t{(cell - 1) % k} * cellSize() * 4 + int64_t{word - 1} * 4;
            int32_t bytes = 0;
            if (!readAt(cur().master, offset, values, count * 4, &bytes, true)) *got = bytes / 4;
        }
    }
    m_a2Protect(0);
}

void m_a2mv(int32_t cell, int32_t pos, int32_t count, int32_t distance) {
    m_a2Protect(1);
    requireOpen("a2mv");
    if (pos <= 0 || count < 0 || pos + distance <= 0) stop("a2mv", 5);
    checkChained("a2mv");
    if (!checkCell("a2mv", cell) || !checkAllocated("a2mv", cell) || count == 0) {
        m_a2Protect(0);
        return;
    }
    constexpr int32_t kChunk = 100;
    std::array<int32_t, kChunk> buffer{};
    a2urput0(cell, std::min(pos, pos + distance), count + std::abs(distance));
    // A chain shorter than its record says is damage; so is a write that
    // fails on a damaged chain. A write that fails for want of cells stops.
    auto shortChain = [&] {
        damaged("a2mv", 9);
        a2urputx();
        m_a2Protect(0);
    };
    auto writeFailed = [&] {
        if (damageOf(cur().slot) == 0) stop("a2mv", 7);
        a2urputx();
        m_a2Protect(0);
    };
    if (distance < 0) {
        // The target start must exist; copy upward from the low end as far as
        // the source reaches.
        if (chainPositions(cell) < pos + distance) return shortChain();
        for (int32_t done = 0; done < count;) {
            const int32_t take = std::min(kChunk, count - done);
            Cursor from{cell, pos + done};
            const int32_t got = readRun(from, take, buffer.data());
            Cursor to{cell, pos + distance + done};
            if (got > 0 && writeRun(to, got, buffer.data()) != 0) return writeFailed();
            if (got < take) break;
            done += take;
        }
    } else if (count <= kChunk) {
        Cursor from{cell, pos};
        const int32_t got = readRun(from, count, buffer.data());
        Cursor to{cell, pos + distance};
        if (got > 0 && writeRun(to, got, buffer.data()) != 0) return writeFailed();
    } else {
        if (chainPositions(cell) < int64_t{pos} + count - 1) return shortChain();
        // Downward from the high end, so that no source word is overwritten
        // before it has been copied.
        for (int32_t end = count; end > 0;) {
            const int32_t take = std::min(kChunk, end);
            const int32_t start = end - take;
            Cursor from{cell, pos + start};
            if (readRun(from, take, buffer.data()) != take) return shortChain();
            Cursor to{cell, pos + distance + start};
            if (writeRun(to, take, buffer.data()) != 0) return writeFailed();
            end = start;
        }
    }
    a2urput();
    m_a2Protect(0);
}

void m_a2cut(int32_t cell, int32_t pos) {
    m_a2Protect(1);
    requireOpen("a2cut");
    if (pos < 2) stop("a2cut", 5);
    checkChained("a2cut");
    if (!checkCell("a2cut", cell) || !checkAllocated("a2cut", cell)) {
        m_a2Protect(0);
        return;
    }
    Cursor at{cell, pos};
    if (!walk(at, false)) {
        m_a2Protect(0);
        return;
    }
    int32_t lastKept = at.cell;
    int32_t tail = readWord(at.cell, 1);
    if (at.pos == 1) {
        lastKept = readWord(at.cell, 2);
        tail = at.cell;
    }
    if (tail >= 1) {
        if (a2urecording()) {
            writeWord(lastKept, 1, 0);
            a2urcutl(tail);
        } else {
            releaseChain("a2cut", tail);
        }
    }
    m_a2Protect(0);
}

KV_END_C
