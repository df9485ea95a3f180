// Key indexes whose nodes are cells of the current database. Each level is a
// chain headed by a cell whose first data word is -1, so that the level can be
// freed as one chain.
#include "keys/index.h"

#include <algorithm>
#include <vector>

#include "hlwa4/cache.h"
#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/keyindex.h"
#include "hlwaz/status.h"
#include "keys/tree.h"
#include "store/kernel.h"

namespace kv::keys {
namespace {

class DbStore final : public NodeStore {
public:
    DbStore() : C_(m_a2qcsz() - 2) {}
    int32_t dataPerCell() const override { return C_; }
    bool read(int32_t cell, int32_t pos, int32_t n, int32_t* out) override {
        int32_t got = 0;
        m_a2getn(cell, pos, n, out, &got);
        return got == n;
    }
    bool write(int32_t cell, int32_t pos, int32_t n, const int32_t* in) override {
        return m_a2putn(cell, pos, n, in) == 0;
    }
    int32_t next(int32_t cell) override { return link(cell, 0); }
    int32_t prev(int32_t cell) override { return link(cell, 1); }
    bool isLevelHead(int32_t cell) override { return prev(cell) <= 0; }
    int32_t newLevel(int32_t cells) override {
        int32_t head = 0;
        if (m_a2ga(&head) != 0) return 0;
        if (m_a2put(head, 1, -1) != 0 || m_a2put(head, C_ * (cells + 1), 0) != 0) {
            m_a2fa(head);
            return 0;
        }
        return next(head);
    }
    int32_t chainCellAfter(int32_t cell) override {
        int32_t added = 0;
        return store::a2ea(cell, &added) != 0 ? 0 : added;
    }
    void releaseCell(int32_t cell) override { store::a2ca(cell); }
    void freeLevel(int32_t firstNode) override { m_a2fa(prev(firstNode)); }

private:
    int32_t link(int32_t cell, int32_t which) {
        int32_t words[2] = {0, 0}, got = 0;
        m_a2bgn(cell, 1, 2, words, &got);
        return words[which];
    }
    int32_t C_;
};

constexpr StopNames kNames{"K2Find", "K2FNDG", "k2FNDD", "K2FNDP", "K2FNDC", "K2ADEL", "K2SPOS",
                           "K2COUN"};

int32_t record(int32_t* block, int32_t status)
{
    if (status != 0) {
        block[kStatus - 1] = status;
        azerr = status;
    }
    return status;
}

}  // namespace

int32_t k2cput(int32_t* block, const int32_t* entry)
{
    return refusingKeys<int32_t>([&] {
        DbStore store;
        return record(block, Tree(block, store, kNames, true).rewriteLast(entry));
    });
}

int32_t k2cchk(int32_t* block, int32_t fix)
{
    return refusingKeys<int32_t>([&] {
        DbStore store;
        const int32_t count = Tree(block, store, kNames, true).countEntries();
        if (count == block[kEntries - 1]) return 0;
        if (fix == 1) block[kEntries - 1] = count;
        return 1;
    });
}

int32_t k2kchk(int32_t* block)
{
    return refusingKeys<int32_t>([&] {
        DbStore store;
        return Tree(block, store, kNames, true).checkOrder();
    });
}

void k2kpos(int32_t* block, const void* fullKey, int32_t n)
{
    refusingKeys<void>([&] {
        DbStore store;
        Tree tree(block, store, kNames, true);
        const int32_t K = block[kKeyWords - 1], E = block[kEntryWords - 1];
        std::vector<int32_t> first(static_cast<size_t>(E)), next(static_cast<size_t>(E));
        if (tree.get(static_cast<const int32_t*>(fullKey), fullUnits(block[kKeyType - 1], K), first.data()) != 0)
            return;
        int32_t crossed = 0;
        for (int32_t i = 0;; ++i) {
            if (i == n) break;
            if (tree.get(nullptr, 0, next.data()) != 0) return;
            if (!std::equal(first.begin(), first.begin() + K, next.begin())) break;
        }
        tree.move(1, -1, &crossed);
    });
}

}  // namespace kv::keys

using namespace kv::keys;

extern "C" {

int32_t m_k2init(int32_t* b, int32_t length, int32_t reserveFlag, int32_t reserve1,
                 int32_t reserve2, const char* access, const char* modeText, int32_t keyLength,
                 int32_t keyType, int32_t entryLength, int32_t nodeSize)
{
    if (length <= 20) return kv::fail(1);
    return initBlock(
        b, {length, reserveFlag, reserve1, reserve2, access, modeText, keyLength, keyType, entryLength, nodeSize},
        false, [](int32_t* cell) { return m_a2ga(cell); }, [] { return m_a2qcsz() - 2; });
}

int32_t m_k2fput(int32_t* b, const void* key, int32_t count, int32_t* entry, const char* disposition)
{
    return refusingKeys<int32_t>([&] {
        DbStore store;
        Tree tree(b, store, kNames, true);
        const int32_t d = parseDisposition(disposition);
        if (b[kMode - 1] == kIn) return record(b, 1);
        return record(b, tree.put(static_cast<const int32_t*>(key), count, entry, d));
    });
}

int32_t m_k2fill(int32_t* b, const int32_t* entries, int32_t count)
{
    return refusingKeys<int32_t>([&] {
        DbStore store;
        return record(b, Tree(b, store, kNames, true).fill(entries, count));
    });
}

int32_t m_k2fget(int32_t* b, const void* key, int32_t count, int32_t* entry)
{
    return refusingKeys<int32_t>([&] {
        DbStore store;
        return record(b, Tree(b, store, kNames, true).get(static_cast<const int32_t*>(key), count, entry));
    });
}

int32_t m_k2fdel(int32_t* b, const void* key, int32_t count, int32_t* entry)
{
    return refusingKeys<int32_t>([&] {
        DbStore store;
        return record(b, Tree(b, store, kNames, true).del(static_cast<const int32_t*>(key), count, entry));
    });
}

void m_k2adel(int32_t* b)
{
    refusingKeys<void>([&] {
        DbStore store;
        Tree(b, store, kNames, true).deleteAll();
    });
}

int32_t m_k2spos(int32_t* b)
{
    return refusingKeys<int32_t>([&] {
        DbStore store;
        if (Tree(b, store, kNames, true).startPositions() != 0) return kv::fail(1);
        return 0;
    });
}

void m_k2pos(int32_t* b, int32_t n, int32_t* moved)
{
    refusingKeys<void>([&] {
        DbStore store;
        int32_t crossed = 0;
        *moved = Tree(b, store, kNames, true).move(1, n, &crossed);
    });
}

int32_t m_k2qrn(const int32_t* b, int32_t* count)
{
    *count = b[kEntries - 1];
    return *count;
}

int32_t m_k2sts(const int32_t* b)
{
    const int32_t s = b[kStatus - 1];
    if (s != 0) azerr = s;
    return s;
}

}  // extern "C"

namespace kv::keys {
namespace {

// Cells of the current database read for a check: a word that names no
// allocated cell is an answer, not a reason to stop.
class CheckedCells {
public:
    explicit CheckedCells(int32_t C) : C_(C), cells_(m_a2qpcn()), firsts_(size_t(cells_) + 1, false) {}
    // Words 1 and 2 (links) and the data words of an allocated cell.
    bool cell(int32_t id, std::vector<int32_t>& words) {
        // A sound tree reads each of its cells a few times at most; more
        // means the links go round.
        if (id < 1 || id > cells_ || ++visited_ > 4 * int64_t{cells_} + 64) return false;
        const int32_t saved = azerr;
        const int32_t pos = m_a1vc(id);
        azerr = saved;
        if (pos == 0) return false;
        const int32_t* w = store::pageWord(pos);
        words.assign(w, w + C_ + 2);
        return true;
    }

    // False when a node starting at this cell was met before.
    bool firstMeeting(int32_t id) {
        if (firsts_[size_t(id)]) return false;
        firsts_[size_t(id)] = true;
        return true;
    }

private:
    int32_t C_;
    int32_t cells_;
    int64_t visited_ = 0;
    std::vector<bool> firsts_;
};

constexpr int32_t kDamaged = 11;

struct Node {
    int32_t first = 0, last = 0;   // first and last cell
    std::vector<int32_t> words;    // node words 1 to N + 2
};

// Reads the node starting at cell `first`: P cells chained forwards, each
// naming the one before it. False when a cell is missing or the chain breaks.
bool readNode(CheckedCells& cells, int32_t first, int32_t P, int32_t C, Node& node) {
    node.first = first;
    node.words.clear();
    std::vector<int32_t> w;
    int32_t id = first, before = 0;
    for (int32_t i = 0; i < P; ++i) {
        if (!cells.cell(id, w) || w[1] == 0) return false;
        if (i > 0 && w[1] != before) return false;
        node.words.insert(node.words.end(), w.begin() + 2, w.begin() + 2 + C);
        before = id;
        node.last = id;
        if (i + 1 < P) id = w[0];
    }
    return true;
}

}  // namespace

int32_t k2check(const int32_t* b, int32_t record, int32_t length, int32_t* entries) {
    *entries = 0;
    const int32_t type = b[kKeyType - 1], K = b[kKeyWords - 1], E = b[kEntryWords - 1];
    const int32_t C = b[kCellData - 1], N = b[kNodeWords - 1], H = b[kHeightLimit - 1];
    if (type < 1 || type > 4) return 6;
    if (K < 1) return 5;
    if (K >= E) return 7;
    if (E > 100) return 10;
    if (C != m_a2qcsz() - 2 || C < 1 || N < E || N % E != 0) return 8;
    // A node lies within 100 cells; the cursor of every level in the block.
    const int64_t P = (int64_t{N} + 2 + C - 1) / C;
    if (P > 100) return 8;
    if (H < 1 || H > (length - 16) / 4) return 1;
    const int32_t root = b[kRoot - 1], count = b[kEntries - 1];
    if (count < 0) return kDamaged;
    if (root == 0) return count == 0 ? 0 : kDamaged;
    if (root == record || root < 1 || root >= m_a2qpcn() + 1) return kDamaged;

    CheckedCells cells(C);
    std::vector<int32_t> w;
    Node node;
    if (!readNode(cells, root, int32_t(P), C, node)) return kDamaged;
    const int32_t height = node.words[1];
    if (height < 1 || height > H) return kDamaged;
    // Each level is walked along its chain from its head cell: its nodes must
    // be exactly the children the level above names, in order, and each must
    // begin with the key that names it there.
    std::vector<int32_t> expected{root};
    std::vector<std::vector<int32_t>> expectedKeys{{}};
    const int32_t units = fullUnits(type, K);
    std::vector<int32_t> previousKey;
    int64_t counted = 0;
    for (int32_t level = height; level >= 1; --level) {
        const int32_t S = level == 1 ? E : K + 1;
        std::vector<int32_t> children;
        std::vector<std::vector<int32_t>> childKeys;
        int32_t id = expected.front();
        // The level's head cell: the first cell of its record, data word 1 = -1,
        // linked to the level's first node both ways.
        if (!cells.cell(id, w)) return kDamaged;
        const int32_t head = w[1];
        if (!cells.cell(head, w) || w[1] >= 0 || w[2] != -1 || w[0] != id) return kDamaged;
        for (size_t i = 0; i < expected.size(); ++i) {
            if (id != expected[i] || !cells.firstMeeting(id) || !readNode(cells, id, int32_t(P), C, node))
                return kDamaged;
            const int32_t used = node.words[0];
            if (node.words[1] != level || used < 0 || used > N || used % S != 0) return kDamaged;
            if (used == 0 && level != height) return kDamaged;   // only the root may be empty
            const int32_t* at = node.words.data() + 2;
            if (!expectedKeys[i].empty() && !std::equal(at, at + K, expectedKeys[i].begin())) return kDamaged;
            for (int32_t e = 0; e < used / S; ++e, at += S) {
                if (level == 1) {
                    if (!previousKey.empty() && compareKey(type, K, at, units, previousKey.data(), false) < 0)
                        return kDamaged;
                    previousKey.assign(at, at + K);
                } else {
                    children.push_back(at[K]);
                    childKeys.emplace_back(at, at + K);
                }
            }
            if (level == 1) counted += used / E;
            if (!cells.cell(node.last, w)) return kDamaged;
            const int32_t next = w[0];
            if (i + 1 < expected.size()) {
                if (next < 1 || !cells.cell(next, w) || w[1] != node.last) return kDamaged;
                id = next;
            } else if (next >= 1) {
                return kDamaged;   // the level goes on past the last node named
            }
        }
        if (level > 1 && children.empty()) return kDamaged;
        expected = std::move(children);
        expectedKeys = std::move(childKeys);
    }
    *entries = static_cast<int32_t>(std::min<int64_t>(counted, INT32_MAX));
    return 0;
}

}  // namespace kv::keys
