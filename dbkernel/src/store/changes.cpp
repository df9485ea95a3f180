// Change scan: which records differ from the master since the database was
// opened or since the base point, listed by their first cell.
//
// Invariants
//  - Only cell pages reached through index entries that have a work-file page
//    or sit changed in the cache are visited; the rest equal the master.
//  - Result lists stay sorted and free of duplicates.
#include <algorithm>
#include <vector>

#include "hlwa4/cache.h"
#include "hlwaz/status.h"
#include "store/kernel.h"

namespace kv::store {
namespace {

constexpr int32_t kStopScan = -1;

bool changedEntry(int32_t pos) {
    const int32_t* e = pageWord(pos);
    if (e[2 * kEntries] != 0) return true;
    return e[0] != 0 && isDirty(e[0]);
}

// Calls visit(P) for every changed cell page P in index order. 0, 4, or what
// visit returned when it was not 0.
template <class Visit>
int32_t visitChanged(Visit visit) {
    const int32_t levels2 = pool(4, 6) - 1, levels1 = pool(3, 6) - 1, cellPages = pool(2, 6) - 1;
    for (int32_t r = 1; r <= levels2; ++r) {
        if (!changedEntry(slots().pmp[cur().root] + r - 1)) continue;
        for (int32_t q = (r - 1) * kEntries + 1; q <= std::min(r * kEntries, levels1); ++q) {
            int32_t pos = 0, parent = 0;
            if (entryPos(kLevel1, q, &pos, &parent) != 0) return 4;
            if (!changedEntry(pos)) continue;
            for (int32_t p = (q - 1) * kEntries + 1; p <= std::min(q * kEntries, cellPages); ++p) {
                if (entryPos(kCellPage, p, &pos, &parent) != 0) return 4;
                if (!changedEntry(pos)) continue;
                if (int32_t st = visit(p); st != 0) return st;
            }
        }
    }
    return 0;
}

// Inserts r into a sorted list; 1 (azerr 1) when full.
int32_t insertSorted(int32_t* list, int32_t capacity, int32_t* count, int32_t r) {
    int32_t* end = list + *count;
    int32_t* at = std::lower_bound(list, end, r);
    if (at != end && *at == r) return 0;
    if (*count >= capacity) return kv::fail(1);
    std::move_backward(at, end, end + 1);
    *at = r;
    ++*count;
    return 0;
}

class PinnedBuffer {
public:
    ~PinnedBuffer() { if (slot_) m_a1fpm(slot_); }
    bool take() { return a1gslot(kPinned, &slot_) == 0; }
    int32_t* words() const { return slotPage(slot_); }

private:
    int32_t slot_ = 0;
};

}  // namespace

int32_t a2ChangeNote(int32_t minId, int32_t* newList, int32_t newCapacity, int32_t* newCount,
                     int32_t* changedList, int32_t changedCapacity, int32_t* changedCount, int32_t cell) {
    if (pageWord(a1vp(cell))[1] == 0) return 0;
    int32_t first = cell;
    for (int32_t guard = pool(1, 6); guard > 0; --guard) {
        const int32_t before = pageWord(a1vp(first))[1];
        if (before <= 0) break;
        first = before;
    }
    const int32_t* w = pageWord(a1vp(first));
    const int32_t mark = w[1];
    const int32_t type = w[2];
    if (type != 2 && type != 10) return 0;
    if (mark == kMarkNew) {
        if (newCapacity == 0 || first < minId) return 0;
        return insertSorted(newList, newCapacity, newCount, first);
    }
    if (mark == kMarkBase || mark >= 0) return 0;
    if (changedCapacity == 0) return 0;
    return insertSorted(changedList, changedCapacity, changedCount, first);
}

int32_t a2ChangeScan(int32_t minId, int32_t* newList, int32_t newCapacity, int32_t* newCount,
                     int32_t* changedList, int32_t changedCapacity, int32_t* changedCount,
                     int32_t* resume) {
    if (!currentOpen()) return 99;
    PinnedBuffer buffer;
    if (!buffer.take()) return 10;
    const int32_t k = cur().cellsPerPage;
    const int32_t size = cur().cellSize;
    const int32_t highWater = pool(1, 6);
    const int32_t from = *resume;
    auto note = [&](int32_t cell) {
        return a2ChangeNote(minId, newList, newCapacity, newCount, changedList, changedCapacity,
                            changedCount, cell);
    };
    const int32_t st = visitChanged([&](int32_t p) -> int32_t {
        if (p < from) return 0;
        if ((newCapacity >= k && newCapacity - *newCount < k) ||
            (changedCapacity >= k && changedCapacity - *changedCount < k)) {
            *resume = p;
            return kStopScan;
        }
        int32_t pos = 0, parent = 0;
        if (entryPos(kCellPage, p, &pos, &parent) != 0) return 4;
        const int32_t masterPage = pageWord(pos)[kEntries];
        const int32_t firstCell = (p - 1) * k + 1;
        const int32_t lastCell = std::min(p * k, highWater - 1);
        if (masterPage == 0) {
            for (int32_t c = std::max(firstCell, highWaterSnapshot()); c <= lastCell; ++c)
                if (int32_t s = note(c); s != 0) return s;
            return 0;
        }
        if (Io io = readPage(cur().master, masterPage, buffer.words())) {
            const int32_t code = azerr + (io.failed == 1 ? 5000 : 6000);
            azerr = code;
            return code;
        }
        for (int32_t c = firstCell; c <= lastCell; ++c) {
            int32_t h = 0;
            if (pageHandle(kCellPage, p, &h) != 0) return 4;
            const int32_t offset = (c - firstCell) * size;
            const int32_t* memory = slotPage(h) + offset;
            const int32_t* master = buffer.words() + offset;
            if (!std::equal(memory, memory + size, master))
                if (int32_t s = note(c); s != 0) return s;
        }
        return 0;
    });
    if (st == kStopScan) return 0;
    if (st != 0) return st;
    *resume = 0;
    return 0;
}

int32_t a2ChangeBase() {
    if (!currentOpen()) return 99;
    const int32_t k = cur().cellsPerPage;
    const int32_t size = cur().cellSize;
    const int32_t highWater = pool(1, 6);
    return visitChanged([&](int32_t p) -> int32_t {
        int32_t h = 0;
        if (pageHandle(kCellPage, p, &h) != 0) return 4;
        int32_t* words = slotPage(h);
        const int32_t cells = std::min(k, highWater - 1 - (p - 1) * k);
        bool changed = false;
        for (int32_t i = 0; i < cells; ++i) {
            int32_t& mark = words[i * size + 1];
            if (mark == kMarkNew) {
                mark = kMarkBase;
                changed = true;
            }
        }
        if (changed) markDirty(h);
        return 0;
    });
}

}  // namespace kv::store
