#include "area/tree.h"

#include <algorithm>
#include <cstring>

namespace kv::area {
namespace {

// Spans beyond 2^32 positions are never reached by int32 positions; capping
// keeps S * span inside int64.
constexpr int64_t kSpanCap = int64_t{1} << 32;

int64_t span(int64_t perCell, int32_t level)
{
    int64_t s = 1;
    for (int32_t l = 0; l < level && s < kSpanCap; ++l) s = std::min(s * perCell, kSpanCap);
    return s;
}

struct Tree {
    const Pool& pool;
    int32_t root;
    int32_t c = pool.cellSize();
    int32_t perCell = c - 2;   // F
    int32_t slots = c - 5;     // S

    int32_t depth() const { return pool.word(root, 4); }
    int64_t reach() const { return slots * span(perCell, depth()); }

    int32_t lastCell() const {
        int32_t last = pool.word(root, 5);
        return last == 0 ? root : last;
    }
    // A cleared cell added at the end of the root's chain; 0 when none is left.
    int32_t newCell() const {
        int32_t cell = pool.addAfter(lastCell());
        if (cell != 0) pool.word(root, 5) = cell;
        return cell;
    }
    bool grow() const {
        int32_t child = newCell();
        if (child == 0) return false;
        for (int32_t s = 0; s < slots; ++s) {
            pool.word(child, 3 + s) = pool.word(root, 6 + s);
            pool.word(root, 6 + s) = 0;
        }
        pool.word(root, 6) = child;
        pool.word(root, 4) = depth() + 1;
        return true;
    }
};

}  // namespace

int32_t treeRead(const Pool& pool, int32_t root, int32_t p, int32_t n, int32_t* words)
{
    Tree tree{pool, root};
    if (n <= 0) return 0;
    const int32_t d = tree.depth();
    if (d == 0) {
        if (p > tree.slots) return 0;
        int32_t count = std::min(n, tree.slots - p + 1);
        for (int32_t k = 0; k < count; ++k) words[k] = pool.word(root, 5 + p + k);
        return count;
    }
    const int64_t reach = tree.reach();
    const int64_t rootSpan = span(tree.perCell, d);
    int64_t q = p;
    int32_t delivered = 0;
    while (delivered < n && q <= reach) {
        int64_t r = (q - 1) % rootSpan;
        int32_t cell = pool.word(root, 6 + static_cast<int32_t>((q - 1) / rootSpan));
        int32_t zeroLevel = cell == 0 ? d : -1;
        for (int32_t l = d - 1; l >= 1 && zeroLevel < 0; --l) {
            const int64_t sub = span(tree.perCell, l);
            int32_t child = pool.word(cell, 3 + static_cast<int32_t>(r / sub));
            r %= sub;
            if (child == 0) zeroLevel = l;
            else cell = child;
        }
        int64_t count;
        if (zeroLevel >= 0) {
            // The first word asked for was never written: nothing is delivered.
            if (delivered == 0) return 0;
            count = std::min<int64_t>(n - delivered, span(tree.perCell, zeroLevel) - r);
            std::fill_n(words + delivered, count, 0);
        } else {
            count = std::min<int64_t>(n - delivered, tree.perCell - r);
            for (int64_t k = 0; k < count; ++k)
                words[delivered + k] = pool.word(cell, static_cast<int32_t>(3 + r + k));
        }
        delivered += static_cast<int32_t>(count);
        q += count;
    }
    return delivered;
}

int32_t treeWrite(const Pool& pool, int32_t root, int32_t p, int32_t n, const int32_t* words)
{
    Tree tree{pool, root};
    int64_t q = p;
    int32_t written = 0;
    while (written < n) {
        while (q > tree.reach())
            if (!tree.grow()) return 1;
        const int32_t d = tree.depth();
        int64_t count;
        if (d == 0) {
            count = std::min<int64_t>(n - written, tree.slots - q + 1);
            for (int64_t k = 0; k < count; ++k)
                pool.word(root, static_cast<int32_t>(5 + q + k)) = words[written + k];
        } else {
            const int64_t rootSpan = span(tree.perCell, d);
            int64_t r = (q - 1) % rootSpan;
            int32_t* slot = &pool.word(root, 6 + static_cast<int32_t>((q - 1) / rootSpan));
            for (int32_t l = d - 1;; --l) {
                if (*slot == 0) {
                    int32_t cell = tree.newCell();
                    if (cell == 0) return 1;
                    *slot = cell;
                }
                if (l == 0) break;
                const int64_t sub = span(tree.perCell, l);
                slot = &pool.word(*slot, 3 + static_cast<int32_t>(r / sub));
                r %= sub;
            }
            const int32_t leaf = *slot;
            count = std::min<int64_t>(n - written, tree.perCell - r);
            for (int64_t k = 0; k < count; ++k)
                pool.word(leaf, static_cast<int32_t>(3 + r + k)) = words[written + k];
        }
        written += static_cast<int32_t>(count);
        q += count;
    }
    return 0;
}

}  // namespace kv::area
