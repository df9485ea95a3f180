// Keyed lists in caller areas, and the binary searches over sorted arrays and
// tag-sort index arrays. A level of a list is one chained item of the area
// whose first cell is the first cell of the level's first node; there is no
// head cell.
#include <algorithm>
#include <cstring>
#include <vector>

#include "area/pool.h"
#include "area/record_compare.h"
#include "hlwa4/area.h"
#include "hlwa4/keylist.h"
#include "hlwaz/status.h"
#include "keys/tree.h"

namespace kv::keys {
namespace {

// Runs the shared tree code on lists that lie in an area owned by the caller, and holds the
// searches over sorted arrays. Each list routine builds a store over the descriptor and area and a
// Tree on top of it for that one call, so the list lives wholly in the caller's memory. The Tree
// reaches nodes through the store, whose cells carry two link words ahead of their data. Statuses
// go into the list's block as well as to the caller. Only the bulk read keeps state between calls,
// in one static record.
class AreaStore final : public NodeStore {
public:
    AreaStore(int32_t* desc, int32_t* area) : desc_(desc), area_(area) {}
    // Two words of a cell are links, so a cell of 12 words holds 10 of data.
    int32_t dataPerCell() const override { return desc_[3] - 2; }
    bool read(int32_t cell, int32_t pos, int32_t n, int32_t* out) override
    {
        int32_t got = 0;
        m_a0getn(desc_, area_, cell, pos, n, out, &got);
        // A short read counts as failure, so the tree never works on a partly filled node.
        return got == n;
    }
    bool write(int32_t cell, int32_t pos, int32_t n, const int32_t* in) override
    {
        return m_a0putn(desc_, area_, cell, pos, n, in) == 0;
    }
    // A node is searched where it lies, over its cells: a lookup no longer
    // copies every node on its path.
    bool view(int32_t cell, int32_t n, NodeCells& out) override
    {
        const area::Pool p = pool();
        const int32_t C = p.dataPerCell();
        // Rounds up to whole cells: 25 words at 10 per cell need 3.
        if (p.kind() != area::kChained || C < 1 || n < 1 || (n + C - 1) / C > NodeCells::kMaxCells) return false;
        // An item the read would refuse, or a chain too short, is left to the read.
        if (cell <= 0 || (desc_[6] != 0 && cell == -desc_[6]) || p.next(cell) < 0) return false;
        out.C = C;
        for (int32_t k = 0, c = cell; k * C < n; ++k, c = p.next(c)) {
            if (c <= 0) return false;
            // Data starts at word 3, behind the links. The pointers lead into the area itself, so
            // later writes to these cells show through them.
            out.cell[size_t(k)] = &p.word(c, 3);
        }
        return true;
    }
    int32_t next(int32_t cell) override { return pool().next(cell); }
    int32_t prev(int32_t cell) override { return pool().prev(cell); }
    bool isLevelHead(int32_t) override { return false; }
    int32_t newLevel(int32_t cells) override
    {
        int32_t item = 0;
        if (m_a0ga(desc_, area_, &item) != 0) return 0;
        // Both links are cleared so that the new cell stands alone before the rest of the node is
        // chained behind it.
        pool().word(item, 1) = 0;
        pool().word(item, 2) = 0;
        // A node that cannot get all its cells is given back whole; 0 tells the tree that there
        // was no room.
        if (cells > 1 && newNodeAfter(item, cells - 1) == 0) {
            m_a0fa(desc_, area_, item);
            return 0;
        }
        return item;
    }
    int32_t chainCellAfter(int32_t cell) override
    {
        int32_t added = 0;
        return m_a0ea(desc_, area_, cell, &added) != 0 ? 0 : added;
    }
    void releaseCell(int32_t cell) override { m_a0ca(desc_, area_, cell); }
    void freeLevel(int32_t firstNode) override { m_a0fa(desc_, area_, firstNode); }
    // Looks only at the descriptor's counts and takes nothing.
    bool canTake(int32_t cells) override { return desc_[1] + desc_[2] >= cells; }

private:
    area::Pool pool() const { return area::Pool{desc_, area_}; }
    int32_t* desc_;
    int32_t* area_;
};

constexpr StopNames kNames{"k0find", "k0fndg", "k0fndd", "k0fndp", "k0fndc", "K0ADEL", "k0spos", "k0cget"};

int32_t record(int32_t* block, int32_t status)
{
    // Success leaves the block's status word alone, so this helper does not clear an earlier
    // failure.
    if (status != 0) {
        block[kStatus - 1] = status;
        azerr = status;
    }
    return status;
}

// Position of the bulk read in progress.
struct BulkRead {
    // First cell of the leaf being delivered, or 0 when there is none.
    int32_t node = 0;
    int32_t offset = 0;  // entry words of the node already delivered
};
BulkRead& bulk()
{
    // One state serves all lists, so a bulk read must be finished before another one starts.
    static BulkRead state;
    return state;
}

template <class T>
int32_t searchIndex(const T* records, int32_t L, const int32_t* index, int32_t n, const int32_t* fields,
                    int32_t fieldCount, const T* key, int32_t* pos)
{
    // Finds the first record not below the key: everything before lo is smaller, everything from
    // hi on is not. With keys 10, 20, 20, 30, a search for 20 ends at lo 1 and gives position 2
    // with status 0; 25 gives position 4 with status 1. A key above them all gives n + 1.
    int32_t lo = 0, hi = n;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        const T* r = area::recordAt(records, L, index[mid]);
        if (area::compareFields(r, key, L, fields, fieldCount) < 0) lo = mid + 1;
        else hi = mid;
    }
    *pos = lo + 1;
    if (lo < n && area::compareFields(area::recordAt(records, L, index[lo]), key, L, fields, fieldCount) == 0) return 0;
    return 1;
}

template <class T>
int32_t searchSorted(T x, const T* values, int32_t n, int32_t* pos)
{
    // Positions count from 0 here, unlike searchIndex. In 5, 8, 8, 12 the value 8 gives 1, the
    // first of its equals, and 9 gives 3 with status 1, the place where it would go in. An empty
    // array gives 0 and status 1.
    int32_t lo = 0, hi = n - 1;
    while (lo <= hi) {
        const int32_t mid = (lo + hi) / 2;
        if (values[mid] < x) {
            lo = mid + 1;
        } else if (x < values[mid]) {
            hi = mid - 1;
        } else {
            int32_t first = mid;
            while (first > 0 && !(values[first - 1] < x) && !(x < values[first - 1])) --first;
            *pos = first;
            return 0;
        }
    }
    *pos = lo;
    return 1;
}

}  // namespace
}  // namespace kv::keys

using namespace kv::keys;

extern "C" {

int32_t m_k0init(int32_t* desc, int32_t* area, int32_t* b, int32_t length, int32_t reserveFlag, int32_t reserve1,
                 int32_t reserve2, const char* access, const char* modeText, int32_t keyLength, int32_t keyType,
                 int32_t entryLength, int32_t nodeSize)
{
    // Refused before the block is touched.
    if (length < 20) return kv::fail(1);
    return initBlock(
        b, {length, reserveFlag, reserve1, reserve2, access, modeText, keyLength, keyType, entryLength, nodeSize}, true,
        [desc, area](int32_t* cell) { return m_a0ga(desc, area, cell); }, [desc] { return desc[3] - 2; });
}

int32_t m_k0fput(int32_t* desc, int32_t* area, int32_t* b, const void* key, int32_t count, int32_t* entry,
                 const char* disposition)
{
    AreaStore store(desc, area);
    Tree tree(b, store, kNames, false);
    // The mode is tested first, so a read-only list reports 1 whatever else is wrong with the
    // call.
    if (b[kMode - 1] == kIn) return record(b, 1);
    const int32_t d = parseDisposition(disposition);
    if (d < 0) return record(b, 4);
    if (count < 0) return record(b, 5);
    // Count 0 does not use the key: it rewrites the entry last read.
    if (count == 0) return record(b, tree.rewriteLast(entry));
    return record(b, tree.put(static_cast<const int32_t*>(key), count, entry, d));
}

int32_t m_k0fill(int32_t* desc, int32_t* area, int32_t* b, const int32_t* entries, int32_t count)
{
    AreaStore store(desc, area);
    return record(b, Tree(b, store, kNames, false).fill(entries, count));
}

int32_t m_k0fget(int32_t* desc, int32_t* area, int32_t* b, const void* key, int32_t count, int32_t* entry)
{
    AreaStore store(desc, area);
    return record(b, Tree(b, store, kNames, false).get(static_cast<const int32_t*>(key), count, entry));
}

int32_t m_k0fdel(int32_t* desc, int32_t* area, int32_t* b, const void* key, int32_t count, int32_t* entry)
{
    AreaStore store(desc, area);
    return record(b, Tree(b, store, kNames, false).del(static_cast<const int32_t*>(key), count, entry));
}

int32_t m_k0fdels(int32_t* desc, int32_t* area, int32_t* b, const int32_t* keys, int32_t count, int32_t n,
                  int32_t* entries, uint8_t* taken)
{
    AreaStore store(desc, area);
    return record(b, Tree(b, store, kNames, false).delAscending(keys, count, n, entries, taken));
}

void m_k0adel(int32_t* desc, int32_t* area, int32_t* b)
{
    AreaStore store(desc, area);
    Tree(b, store, kNames, false).deleteAll();
}

int32_t m_k0spos(int32_t* desc, int32_t* area, int32_t* b)
{
    AreaStore store(desc, area);
    // Every failure becomes status 1 and, unlike in the read and write calls, is not noted in the
    // block.
    if (Tree(b, store, kNames, false).startPositions() != 0) return kv::fail(1);
    return 0;
}

void m_k0pos(int32_t* desc, int32_t* area, int32_t* b, int32_t n, int32_t* moved)
{
    AreaStore store(desc, area);
    int32_t crossed = 0;
    *moved = Tree(b, store, kNames, false).move(1, n, &crossed);
}

int32_t m_k0qrn(const int32_t* b, int32_t* count)
{
    *count = b[kEntries - 1];
    return *count;
}

int32_t m_k0sts(const int32_t* b) { return b[kStatus - 1]; }

int32_t m_k0aget(int32_t* desc, int32_t* area, int32_t* b, int32_t* words, int32_t capacity, int32_t* count,
                 int32_t* resume)
{
    AreaStore store(desc, area);
    Tree tree(b, store, kNames, false);
    // Delivers entry words leaf by leaf until the caller's buffer is full. With leaves of 60 words
    // and a capacity of 100, the first call gives 60 + 40 and sets *resume to 1; the next goes on
    // at word 40 of the second leaf. The list must not change between the calls, since the leaf
    // and offset are remembered.
    BulkRead& state = bulk();
    *count = 0;
    if (*resume == 0) {
        if (b[kEntries - 1] == 0) return 0;
        tree.startPositions();
        state.node = tree.firstLeaf();
        state.offset = 0;
    }
    std::vector<int32_t> node;
    int32_t delivered = 0;
    while (state.node > 0) {
        if (!tree.readNode(state.node, node)) break;
        // Counted in words, so a capacity that is no multiple of the entry length splits an entry
        // between two calls. Word 0 of a node is its number of entry words, and the entries start
        // at word 2.
        const int32_t take = std::min(node[0] - state.offset, capacity - delivered);
        std::copy_n(node.data() + 2 + state.offset, take, words + delivered);
        delivered += take;
        state.offset += take;
        if (state.offset < node[0]) break;  // the output is full
        // This node is done: go on with the next leaf.
        int32_t c = state.node;
        // Nodes of a level follow each other in one chain, so the next leaf lies as many links on
        // as a node has cells.
        for (int32_t i = tree.cellsPerNode(); i > 0 && c > 0; --i) c = store.next(c);
        state.node = c > 0 ? c : 0;
        state.offset = 0;
        // Leaves the state at the start of the next leaf, so *resume is 1 only if there is one.
        if (delivered == capacity) break;
    }
    *resume = state.node > 0 ? 1 : 0;
    *count = delivered;
    return delivered;
}

int32_t m_k0sri1(int32_t x, const int32_t* values, int32_t n, int32_t* pos) { return searchSorted(x, values, n, pos); }

int32_t m_k0srd1(double x, const double* values, int32_t n, int32_t* pos) { return searchSorted(x, values, n, pos); }

int32_t m_k0srhi(const int32_t* records, int32_t L, const int32_t* index, int32_t n, const int32_t* fields,
                 int32_t fieldCount, const int32_t* key, int32_t* pos)
{
    // An empty index gives position 1, where the first record would go.
    if (n <= 0) {
        *pos = 1;
        return kv::fail(1);
    }
    if (searchIndex(records, L, index, n, fields, fieldCount, key, pos) != 0) return kv::fail(1);
    return 0;
}

int32_t m_k0srhc(const char* records, int32_t L, const int32_t* index, int32_t n, const int32_t* fields,
                 int32_t fieldCount, const char* key, int32_t* pos)
{
    if (n <= 0) {
        *pos = 1;
        return kv::fail(1);
    }
    // Read as unsigned bytes, so that a byte above 127 is not taken as negative where char is
    // signed.
    const auto* r = reinterpret_cast<const unsigned char*>(records);
    const auto* k = reinterpret_cast<const unsigned char*>(key);
    if (searchIndex(r, L, index, n, fields, fieldCount, k, pos) != 0) return kv::fail(1);
    return 0;
}

int32_t m_k0insi(const int32_t* records, int32_t L, int32_t* index, int32_t* n, const int32_t* fields,
                 int32_t fieldCount, int32_t b)
{
    int32_t pos = 1;
    const int32_t* key = kv::area::recordAt(records, L, b);
    // A record with an equal key is refused and the index stays as it was.
    if (*n > 0 && searchIndex(records, L, index, *n, fields, fieldCount, key, &pos) == 0) return kv::fail(1);
    // Moves the tail up one place, from the back because the ranges overlap; index needs room for
    // *n + 1 numbers. Inserting record 7 at position 2 turns 3, 1 into 3, 7, 1.
    std::copy_backward(index + pos - 1, index + *n, index + *n + 1);
    index[pos - 1] = b;
    ++*n;
    return 0;
}

int32_t m_k0mbbb(int32_t flag, int32_t* set, int32_t capacity, int32_t* setSize, int32_t* list, int32_t* listSize,
                 int32_t* common, int32_t* commonSize)
{
    // Moves values found in both arrays to common and merges the rest of list into set, which must
    // come in ascending. With set 2, 5, 9 and list 5, 3, common becomes 5 and list 3; set becomes
    // 2, 3, 9 with flag 0, and 2, 3, 5, 9 otherwise.
    int32_t ns = *setSize, nl = *listSize, nc = 0;
    std::sort(list, list + nl);
    for (int32_t i = 0, j = 0; i < nl && j < ns;) {
        if (list[i] < set[j]) {
            ++i;
        } else if (set[j] < list[i]) {
            ++j;
        } else {
            common[nc++] = list[i];
            // 0 marks a value as taken and is squeezed out below, so 0 cannot be used as a member.
            list[i++] = 0;
            if (flag == 0) set[j++] = 0;
        }
    }
    *commonSize = nc;
    nl = int32_t(std::remove(list, list + nl, 0) - list);
    *listSize = nl;
    if (flag == 0) {
        ns = int32_t(std::remove(set, set + ns, 0) - set);
        *setSize = ns;
    }
    if (nc > 0 && nl == 0) return 0;
    // By now common, list and, with flag 0, set have already been changed; only the merge is left
    // undone.
    if (ns + nl > capacity) return kv::fail(1);
    // Merge from the back so that the set stays ascending in place.
    int32_t i = nl - 1, j = ns - 1;
    // k equals i + j + 1 throughout, so a write never lands on a set value still to be moved.
    for (int32_t k = ns + nl - 1; k >= 0; --k) {
        if (i >= 0 && (j < 0 || list[i] > set[j])) set[k] = list[i--];
        else set[k] = set[j--];
    }
    *setSize = ns + nl;
    return 0;
}

}  // extern "C"
