// Cell pools: handing out and freeing cells, chains, and word access by
// position for fixed, chained and tree items.
#include "area/pool.h"

#include <algorithm>
#include <array>

#include "area/tree.h"
#include "hlwa4/area.h"
#include "hlwaz/status.h"
#include "store/smallcopy.h"

namespace kv::area {

int32_t Pool::take() const
{
    int32_t cell;
    if (desc[6] != 0) {
        cell = -desc[6];
        desc[6] = word(cell, 1);
        --desc[2];
    } else {
        if (desc[1] <= 0) return 0;
        cell = desc[5] == 0 ? 1 : desc[5];
        desc[5] = cell + cellSize();
        --desc[1];
    }
    if (desc[7] == 1 || kind() == kTree) std::fill_n(&word(cell, 1), cellSize(), 0);
    if (kind() == kChained || kind() == kTree) word(cell, 1) = word(cell, 2) = 0;
    return cell;
}

void Pool::release(int32_t cell) const
{
    word(cell, 1) = desc[6];
    desc[6] = -cell;
    ++desc[2];
}

int32_t Pool::addAfter(int32_t cell) const
{
    int32_t added = take();
    if (added == 0) return 0;
    int32_t follower = next(cell);
    word(added, 1) = follower;
    word(added, 2) = cell;
    if (follower > 0) word(follower, 2) = added;
    word(cell, 1) = added;
    return added;
}

void Pool::releaseChain(int32_t cell, const char* name) const
{
    if (int32_t before = prev(cell); before > 0) word(before, 1) = 0;
    while (cell != 0) {
        int32_t after = next(cell);
        // A chain running into a free cell would loop the free list.
        if (after < 0) stop(name, kNotInUse);
        release(cell);
        cell = after;
    }
}

void Pool::checkItem(const char* name, int32_t item) const
{
    if (item <= 0) stop(name, kBadItem);
    const int32_t k = kind();
    // Linked cells need their two links and a data word; a tree root needs a slot.
    if (k < kFixed || k > kTree || cellSize() < (k == kFixed ? 1 : k == kChained ? 3 : 6))
        stop(name, kBadKind);
    if (desc[6] != 0 && item == -desc[6]) stop(name, kNotInUse);
    if (k != kFixed && next(item) < 0) stop(name, kNotInUse);
}

void Pool::checkKind(const char* name, bool supported) const
{
    if (!supported) stop(name, kBadKind);
}

ChainCursor chainAt(const Pool& pool, int32_t item, int32_t p)
{
    const int32_t perCell = pool.dataPerCell();
    int32_t cell = item;
    for (int32_t hops = (p - 1) / perCell; hops > 0 && cell > 0; --hops) cell = pool.next(cell);
    if (cell <= 0) return {};
    return {cell, (p - 1) % perCell};
}

int32_t chainLength(const Pool& pool, int32_t item)
{
    int32_t count = 0;
    for (int32_t cell = item; cell > 0; cell = pool.next(cell)) ++count;
    return count;
}

namespace {

// Reads a chain from a cursor on; returns the words read and leaves the cursor
// on the word after the last one read (offset F when the chain ended there).
int32_t readChain(const Pool& pool, ChainCursor& at, int32_t n, int32_t* words)
{
    const int32_t perCell = pool.dataPerCell();
    int32_t got = 0;
    while (got < n) {
        if (at.offset == perCell) {
            int32_t after = pool.next(at.cell);
            if (after <= 0) break;
            at = {after, 0};
        }
        int32_t count = std::min(n - got, perCell - at.offset);
        const int32_t* from = &pool.word(at.cell, 3 + at.offset);
        kv::store::copyWords(from, count, words + got);
        got += count;
        at.offset += count;
    }
    return got;
}

// Walks to position p, adding cells at the end of the chain where it is shorter.
// Returns false when a cell cannot be had.
bool reachChain(const Pool& pool, int32_t item, int32_t p, ChainCursor& at)
{
    const int32_t perCell = pool.dataPerCell();
    int32_t cell = item;
    for (int32_t hops = (p - 1) / perCell; hops > 0; --hops) {
        int32_t after = pool.next(cell);
        if (after <= 0) {
            after = pool.addAfter(cell);
            if (after == 0) return false;
        }
        cell = after;
    }
    at = {cell, (p - 1) % perCell};
    return true;
}

// Writes n words from the cursor on, adding cells while words remain; the
// cursor ends on the word after the last one written.
bool writeChain(const Pool& pool, ChainCursor& at, int32_t n, const int32_t* words)
{
    const int32_t perCell = pool.dataPerCell();
    int32_t written = 0;
    while (written < n) {
        if (at.offset == perCell) {
            int32_t after = pool.next(at.cell);
            if (after <= 0) {
                after = pool.addAfter(at.cell);
                if (after == 0) return false;
            }
            at = {after, 0};
        }
        int32_t count = std::min(n - written, perCell - at.offset);
        kv::store::copyWords(words + written, count, &pool.word(at.cell, 3 + at.offset));
        written += count;
        at.offset += count;
    }
    return true;
}

// The place after a finished read or write: the next cell when the cursor
// stands past the end of a cell that has a successor.
void handBack(const Pool& pool, ChainCursor at, int32_t* nextCell, int32_t* nextPos)
{
    if (at.offset == pool.dataPerCell() && pool.next(at.cell) > 0) at = {pool.next(at.cell), 0};
    *nextCell = at.cell;
    *nextPos = at.offset + 1;
}

void stepBack(const Pool& pool, ChainCursor& at)
{
    if (at.offset > 0) {
        --at.offset;
    } else {
        at = {pool.prev(at.cell), pool.dataPerCell() - 1};
    }
}

void stepForward(const Pool& pool, ChainCursor& at)
{
    if (++at.offset == pool.dataPerCell()) at = {pool.next(at.cell), 0};
}

void checkPosition(const char* name, int32_t p)
{
    if (p <= 0) stop(name, kBadPosition);
}

}  // namespace

int32_t readWords(const Pool& pool, const char* name, int32_t item, int32_t p, int32_t n,
                  int32_t* words)
{
    pool.checkItem(name, item);
    checkPosition(name, p);
    if (n <= 0) return 0;
    switch (pool.kind()) {
    case kFixed: {
        int32_t count = std::max(0, std::min(n, pool.cellSize() - p + 1));
        if (count > 0) kv::store::copyWords(&pool.word(item, p), count, words);
        return count;
    }
    case kChained: {
        ChainCursor at = chainAt(pool, item, p);
        return at.cell == 0 ? 0 : readChain(pool, at, n, words);
    }
    default:
        return treeRead(pool, item, p, n, words);
    }
}

int32_t writeWords(const Pool& pool, const char* name, int32_t item, int32_t p, int32_t n,
                   const int32_t* words)
{
    pool.checkItem(name, item);
    checkPosition(name, p);
    switch (pool.kind()) {
    case kFixed:
        if (int64_t{p} + n - 1 > pool.cellSize()) stop(name, kBadPosition);
        if (n > 0) kv::store::copyWords(words, n, &pool.word(item, p));
        return 0;
    case kChained: {
        if (n <= 0) return 0;
        ChainCursor at;
        if (!reachChain(pool, item, p, at)) return 1;
        return writeChain(pool, at, n, words) ? 0 : 1;
    }
    default:
        return n <= 0 ? 0 : treeWrite(pool, item, p, n, words);
    }
}

void moveWords(const Pool& pool, const char* name, int32_t item, int32_t p, int32_t n, int32_t d)
{
    pool.checkItem(name, item);
    pool.checkKind(name, pool.kind() != kTree);
    checkPosition(name, p);
    // A destination before the item's first word would write into another cell.
    if (int64_t{p} + d < 1) stop(name, kBadPosition);
    if (n <= 0 || d == 0) return;
    const int32_t c = pool.cellSize();

    if (pool.kind() == kFixed) {
        int32_t* base = &pool.word(item, 1);
        if (d > 0) {
            int64_t count = std::min<int64_t>(n, int64_t{c} - (p + d) + 1);
            for (int64_t k = count - 1; k >= 0; --k) base[p + d + k - 1] = base[p + k - 1];
        } else {
            int64_t count = std::min<int64_t>(n, int64_t{c} - p + 1);
            for (int64_t k = 0; k < count; ++k) base[p + d + k - 1] = base[p + k - 1];
        }
        return;
    }

    ChainCursor source = chainAt(pool, item, p);
    if (source.cell == 0) stop(name, kBadPosition);
    if (d < 0) {
        ChainCursor target = chainAt(pool, item, p + d);
        for (int32_t k = 0; k < n && source.cell > 0; ++k) {
            pool.word(target.cell, 3 + target.offset) = pool.word(source.cell, 3 + source.offset);
            stepForward(pool, source);
            stepForward(pool, target);
        }
        return;
    }
    if (n <= 100) {
        std::array<int32_t, 100> buffer;
        int32_t got = readChain(pool, source, n, buffer.data());
        if (writeWords(pool, name, item, p + d, got, buffer.data()) != 0) stop(name, kBadItem);
        return;
    }
    const int64_t lastSource = int64_t{p} + n - 1;
    const int64_t lastTarget = lastSource + d;
    if (lastTarget > INT32_MAX) stop(name, kBadPosition);
    ChainCursor sourceEnd = chainAt(pool, item, static_cast<int32_t>(lastSource));
    if (sourceEnd.cell == 0) stop(name, kBadPosition);
    ChainCursor targetEnd;
    if (!reachChain(pool, item, static_cast<int32_t>(lastTarget), targetEnd)) stop(name, kBadItem);
    for (int32_t k = 0; k < n; ++k) {
        pool.word(targetEnd.cell, 3 + targetEnd.offset) =
            pool.word(sourceEnd.cell, 3 + sourceEnd.offset);
        stepBack(pool, sourceEnd);
        stepBack(pool, targetEnd);
    }
}

}  // namespace kv::area

using namespace kv::area;

KV_BEGIN_C

int32_t m_a0ga(int32_t* desc, int32_t* area, int32_t* cell)
{
    int32_t taken = Pool{desc, area}.take();
    if (taken == 0) return kv::fail(1);
    *cell = taken;
    return 0;
}

int32_t m_a0fa(int32_t* desc, int32_t* area, int32_t item)
{
    Pool pool{desc, area};
    pool.checkItem("a0fa", item);
    if (pool.kind() == kFixed) pool.release(item);
    else pool.releaseChain(item, "a0fa");
    return 0;
}

int32_t m_a0ea(int32_t* desc, int32_t* area, int32_t cell, int32_t* added)
{
    Pool pool{desc, area};
    pool.checkItem("a0ea", cell);
    pool.checkKind("a0ea", pool.kind() != kFixed);
    int32_t fresh = pool.addAfter(cell);
    if (fresh == 0) return kv::fail(1);
    *added = fresh;
    return 0;
}

void m_a0ca(int32_t* desc, int32_t* area, int32_t cell)
{
    Pool pool{desc, area};
    pool.checkItem("a0ca", cell);
    pool.checkKind("a0ca", pool.kind() == kChained);
    int32_t before = pool.prev(cell);
    int32_t after = pool.next(cell);
    if (before > 0) pool.word(before, 1) = after;
    if (after > 0) pool.word(after, 2) = before;
    pool.release(cell);
}

void m_a0cut(int32_t* desc, int32_t* area, int32_t item, int32_t p)
{
    Pool pool{desc, area};
    pool.checkItem("a0cut", item);
    pool.checkKind("a0cut", pool.kind() == kChained);
    if (p <= 0) stop("a0cut", kBadPosition);
    // The first cell whose first position is p or later.
    const int32_t perCell = pool.dataPerCell();
    int32_t cell = item;
    for (int64_t hops = (int64_t{p} - 1 + perCell - 1) / perCell; hops > 0 && cell > 0; --hops)
        cell = pool.next(cell);
    if (cell > 0) pool.releaseChain(cell, "a0cut");
}

int32_t m_a0get(int32_t* desc, int32_t* area, int32_t item, int32_t p, int32_t* value, int32_t* got)
{
    int32_t word = 0;
    *got = readWords(Pool{desc, area}, "a0get", item, p, 1, &word);
    if (*got == 1) *value = word;
    return 0;
}

int32_t m_a0getn(int32_t* desc, int32_t* area, int32_t item, int32_t p, int32_t n, int32_t* words,
                 int32_t* got)
{
    *got = readWords(Pool{desc, area}, "a0getn", item, p, n, words);
    return 0;
}

int32_t m_a0gn2(int32_t* desc, int32_t* area, int32_t item, int32_t p, int32_t n, int32_t* words,
                int32_t* got, int32_t* nextCell, int32_t* nextPos)
{
    Pool pool{desc, area};
    pool.checkItem("a0gn2", item);
    pool.checkKind("a0gn2", pool.kind() != kTree);
    if (p <= 0) stop("a0gn2", kBadPosition);
    if (pool.kind() == kFixed) {
        *got = readWords(pool, "a0gn2", item, p, n, words);
        *nextCell = item;
        *nextPos = p + *got;
        return 0;
    }
    ChainCursor at = chainAt(pool, item, p);
    *got = at.cell == 0 || n <= 0 ? 0 : readChain(pool, at, n, words);
    if (*got == 0) {
        *nextCell = item;
        *nextPos = p;
    } else {
        handBack(pool, at, nextCell, nextPos);
    }
    return 0;
}

int32_t m_a0put(int32_t* desc, int32_t* area, int32_t item, int32_t p, int32_t value)
{
    if (writeWords(Pool{desc, area}, "a0put", item, p, 1, &value) != 0) return kv::fail(1);
    return 0;
}

int32_t m_a0putn(int32_t* desc, int32_t* area, int32_t item, int32_t p, int32_t n,
                 const int32_t* words)
{
    if (writeWords(Pool{desc, area}, "a0putn", item, p, n, words) != 0) return kv::fail(1);
    return 0;
}

int32_t m_a0pn2(int32_t* desc, int32_t* area, int32_t cell, int32_t p, int32_t n,
                const int32_t* words, int32_t* nextCell, int32_t* nextPos)
{
    Pool pool{desc, area};
    pool.checkItem("a0pn2", cell);
    pool.checkKind("a0pn2", pool.kind() != kTree);
    if (p <= 0) stop("a0pn2", kBadPosition);
    if (pool.kind() == kFixed) {
        writeWords(pool, "a0pn2", cell, p, n, words);
        *nextCell = cell;
        *nextPos = p + std::max(n, 0);
        return 0;
    }
    if (n <= 0) {
        *nextCell = cell;
        *nextPos = p;
        return 0;
    }
    ChainCursor at;
    if (!reachChain(pool, cell, p, at) || !writeChain(pool, at, n, words)) return kv::fail(1);
    handBack(pool, at, nextCell, nextPos);
    return 0;
}

void m_a0mv(int32_t* desc, int32_t* area, int32_t item, int32_t p, int32_t n, int32_t d)
{
    moveWords(Pool{desc, area}, "a0mv", item, p, n, d);
}

int32_t m_a0bgn(int32_t* desc, int32_t* area, int32_t cell, int32_t p, int32_t n, int32_t* words,
                int32_t* got)
{
    Pool pool{desc, area};
    if (cell <= 0) stop("a0bgn", kBadItem);
    if (p <= 0) stop("a0bgn", kBadPosition);
    int32_t count = std::max(0, std::min(n, pool.cellSize() - p + 1));
    if (count > 0) kv::store::copyWords(&pool.word(cell, p), count, words);
    *got = count;
    return 0;
}

int32_t m_a0bpn(int32_t* desc, int32_t* area, int32_t cell, int32_t p, int32_t n,
                const int32_t* words)
{
    Pool pool{desc, area};
    if (cell <= 0) stop("a0bpn", kBadItem);
    if (p <= 0 || int64_t{p} + n - 1 > pool.cellSize()) stop("a0bpn", kBadPosition);
    if (n > 0) kv::store::copyWords(words, n, &pool.word(cell, p));
    return 0;
}

KV_END_C
