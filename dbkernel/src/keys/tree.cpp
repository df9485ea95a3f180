// Key-index tree algorithms shared by the database and area variants.
#include "keys/tree.h"

#include <algorithm>
#include <cstring>

#include "hlwaz/diag.h"
#include "hlwaz/fatal.h"
#include "hlwaz/status.h"
#include "store/kernel.h"

namespace kv::keys {

int32_t gKeyRefusalDepth = 0;

namespace {

[[noreturn]] void stop(const char* name, int32_t code)
{
    if (gKeyRefusalDepth > 0) {
        kv::store::damaged(name, code);
        throw KeyRefusal{code};
    }
    azerr = code;
    m_azext3(name, code);
    m_azxxx();
}

int32_t floatBits(float f)
{
    int32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}

template <class T>
int cmpNum(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int32_t fullUnits(int32_t type, int32_t K)
{
    switch (type) {
    case 3: return K / 2;
    case 4: return 4 * K;
    default: return K;
    }
}

void padKey(int32_t type, int32_t K, const void* key, int32_t count, int32_t* full)
{
    count = std::clamp(count, 0, fullUnits(type, K));
    switch (type) {
    case 1:
        std::memcpy(full, key, 4 * size_t(count));
        std::fill(full + count, full + K, azimin);
        break;
    case 2:
        std::memcpy(full, key, 4 * size_t(count));
        std::fill(full + count, full + K, floatBits(azrmin));
        break;
    case 3:
        std::memcpy(full, key, 8 * size_t(count));
        for (int32_t d = count; d < K / 2; ++d) std::memcpy(full + 2 * d, &azdmin, 8);
        break;
    default: {
        auto* bytes = reinterpret_cast<unsigned char*>(full);
        std::memcpy(bytes, key, size_t(count));
        std::fill(bytes + count, bytes + 4 * K, static_cast<unsigned char>(' '));
    }
    }
}

int compareKey(int32_t type, int32_t K, const int32_t* a, int32_t n, const int32_t* b, bool prefixBlanks)
{
    n = std::clamp(n, 0, fullUnits(type, K));
    if (type == 1) {
        for (int32_t i = 0; i < n; ++i)
            if (int c = cmpNum(a[i], b[i])) return c;
        return 0;
    }
    if (type == 2) {
        for (int32_t i = 0; i < n; ++i) {
            float x, y;
            std::memcpy(&x, a + i, 4);
            std::memcpy(&y, b + i, 4);
            if (int c = cmpNum(x, y)) return c;
        }
        return 0;
    }
    if (type == 3) {
        for (int32_t i = 0; i < n; ++i) {
            double x, y;
            std::memcpy(&x, a + 2 * i, 8);
            std::memcpy(&y, b + 2 * i, 8);
            if (int c = cmpNum(x, y)) return c;
        }
        return 0;
    }
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    const int32_t width = 4 * K;
    for (int32_t i = 0; i < n; ++i)
        if (int c = cmpNum(x[i], y[i])) return c;
    if (n >= width || !prefixBlanks) return 0;
    // A shorter search key matches only a stored key that goes on with blanks.
    if (y[n] != ' ') return -1;
    if (n + 1 < width && y[n + 1] != ' ') return -1;
    return 0;
}

int32_t parseMode(const char* text, bool exact)
{
    if (exact) {
        constexpr const char* kNames[] = {"IN", "OUT", "INOUT", "OUTIN"};
        for (int32_t m = 0; m < 4; ++m)
            if (std::strcmp(text, kNames[m]) == 0) return m;
        return -1;
    }
    if (std::strncmp(text, "INOUT", 5) == 0) return kInOut;
    if (std::strncmp(text, "IN", 2) == 0) return kIn;
    if (std::strncmp(text, "OUTIN", 5) == 0) return kOutIn;
    if (std::strncmp(text, "OUT", 3) == 0) return kOut;
    return -1;
}

int32_t parseAccess(const char* text, bool exact)
{
    auto same = [&](const char* name) {
        return exact ? std::strcmp(text, name) == 0 : std::strncmp(text, name, 6) == 0;
    };
    if (same("SEQUEN")) return 0;
    if (same("DIRECT")) return 1;
    return -1;
}

int32_t parseDisposition(const char* text)
{
    if (std::strncmp(text, "TO", 2) == 0) return kTo;
    if (std::strncmp(text, "INTO", 4) == 0) return kInto;
    if (std::strncmp(text, "OVER", 4) == 0) return kOver;
    return -1;
}

int32_t initBlock(int32_t* b, const BlockShape& shape, bool exact, const std::function<int32_t(int32_t*)>& takeReserve,
                  const std::function<int32_t()>& cellData)
{
    b[kLength - 1] = shape.length;
    const int32_t mode = parseMode(shape.mode, exact);
    if (mode < 0) return kv::fail(4);
    b[kMode - 1] = mode;
    if (mode == kOut || mode == kOutIn) {
        const int32_t reserveFlag = shape.reserveFlag;
        if (reserveFlag != 0 && reserveFlag != 1) return kv::fail(2);
        b[kReserve - 1] = reserveFlag;
        b[kReserve1 - 1] = reserveFlag ? shape.reserve1 : 0;
        b[kReserve2 - 1] = reserveFlag ? shape.reserve2 : 0;
        b[kReserveCell - 1] = 0;
        if (reserveFlag == 1 && takeReserve(&b[kReserveCell - 1]) != 0) return kv::fail(9);
        const int32_t keyType = shape.keyType, keyLength = shape.keyLength, entryLength = shape.entryLength;
        if (keyType < 1 || keyType > 4) return kv::fail(6);
        b[kKeyType - 1] = keyType;
        if (keyLength < 1) return kv::fail(5);
        const int32_t K = keyType == 3 ? 2 * keyLength : keyType == 4 ? (keyLength + 3) / 4 : keyLength;
        b[kKeyWords - 1] = K;
        if (K >= entryLength) return kv::fail(7);
        if (entryLength > 100) return kv::fail(10);
        b[kEntryWords - 1] = entryLength;
        b[kCellData - 1] = cellData();
        if (shape.nodeSize < entryLength || shape.nodeSize % entryLength != 0) return kv::fail(8);
        b[kNodeWords - 1] = shape.nodeSize;
        b[kRoot - 1] = 0;
        b[kHeightLimit - 1] = (shape.length - 16) / 4;
        b[kEntries - 1] = 0;
    }
    const int32_t acc = parseAccess(shape.access, exact);
    if (acc < 0) return kv::fail(3);
    b[kAccess - 1] = acc;
    b[kStatus - 1] = 0;
    for (int32_t k = kCursor; k < kCursor + 4; ++k) b[k - 1] = 0;
    return 0;
}

// ---------------------------------------------------------------------------

int32_t Tree::cellsPerNode() const
{
    const int32_t C = b_[kCellData - 1];
    return (b_[kNodeWords - 1] + 2 + C - 1) / C;
}

int32_t Tree::S(int32_t level) const { return level == 1 ? b_[kEntryWords - 1] : b_[kKeyWords - 1] + 1; }

void Tree::setCursor(int32_t l, int32_t node, int32_t wordPos)
{
    curNode(l) = node;
    curPos(l) = wordPos;
    int32_t cell = node;
    const int32_t C = w(kCellData);
    const int32_t steps = node > 0 ? (wordPos - 1) / C : 0;
    for (int32_t i = 0; i < steps && cell > 0; ++i) cell = store_.next(cell);
    b_[kCursor + 1 + 4 * (l - 1)] = cell;
    b_[kCursor + 2 + 4 * (l - 1)] = wordPos - steps * C;
}

int32_t Tree::height()
{
    if (w(kRoot) == 0) return 0;
    int32_t level = 0;
    if (!store_.read(w(kRoot), 2, 1, &level)) stop(names_.find, 1);
    return level;
}

int32_t Tree::nextNode(int32_t node)
{
    int32_t c = node;
    for (int32_t i = cellsPerNode(); i > 0; --i) {
        c = store_.next(c);
        if (c <= 0) return 0;
    }
    return c;
}

int32_t Tree::prevNode(int32_t node)
{
    int32_t c = node;
    for (int32_t i = cellsPerNode(); i > 0; --i) {
        c = store_.prev(c);
        if (c <= 0) return 0;
    }
    return store_.isLevelHead(c) ? 0 : c;
}

int32_t Tree::lastCell(int32_t node)
{
    int32_t c = node;
    for (int32_t i = cellsPerNode(); i > 1; --i) c = store_.next(c);
    return c;
}

void Tree::load(int32_t node, std::vector<int32_t>& words, const char* who)
{
    words.resize(size_t(w(kNodeWords) + 2));
    load(node, words.data(), who);
}

void Tree::load(int32_t node, int32_t* out, const char* who)
{
    const int32_t n = w(kNodeWords) + 2;
    // Copied from where the store shows the node, the words a read would
    // give, without the read's walk of the chain.
    NodeCells in;
    if (store_.view(node, n, in)) {
        in.copyTo(n, out);
        return;
    }
    if (!store_.read(node, 1, n, out)) stop(who, 1);
}

namespace {
// Key words findInNode compares out of a copy when they straddle two cells.
constexpr int32_t kScratchKey = 64;
}  // namespace

NodeCells Tree::nodeWords(int32_t node, std::vector<int32_t>& words, const char* who)
{
    NodeCells in;
    nodeWords(node, words, who, in);
    return in;
}

void Tree::nodeWords(int32_t node, std::vector<int32_t>& words, const char* who, NodeCells& in)
{
    const int32_t n = w(kNodeWords) + 2;
    // Keys longer than the scratch of findInNode are compared in a copy of
    // the node, where no key straddles.
    if (w(kKeyWords) <= kScratchKey && store_.view(node, n, in)) return;
    load(node, words, who);
    in.cell[0] = words.data();
    in.C = n;
}

bool Tree::readNode(int32_t node, std::vector<int32_t>& words)
{
    const int32_t n = w(kNodeWords) + 2;
    words.resize(size_t(n));
    return store_.read(node, 1, n, words.data());
}

void Tree::store(int32_t node, const std::vector<int32_t>& words, const char* who)
{
    if (!store_.write(node, 1, words[0] + 2, words.data())) stop(who, 1);
}

int32_t Tree::findInNode(const NodeCells& node, int32_t s, const int32_t* key, int32_t n, int32_t mode, bool* equal)
{
    const int32_t type = w(kKeyType), K = w(kKeyWords);
    // A count beyond the node's words is damage: only the entries it holds are searched.
    const int32_t count = std::clamp(node[0], 0, w(kNodeWords)) / s;
    // Only a key straddling two cells is copied, and only a node of keys up to
    // kScratchKey words is shown in cells (nodeWords): a read one is whole.
    std::array<int32_t, kScratchKey> scratch;
    auto at = [&](int32_t i) { return node.run(2 + (i - 1) * s, K, scratch.data()); };
    // A key of one integer, as most indexes have, is compared here: the
    // word in place, without the call.
    const bool oneInt = type == 1 && std::clamp(n, 0, K) == 1;
    auto cmp = [&](int32_t i) {
        if (oneInt) {
            const int32_t stored = node[2 + (i - 1) * s];
            return key[0] < stored ? -1 : (stored < key[0] ? 1 : 0);
        }
        return compareKey(type, K, key, n, at(i), prefixBlanks_);
    };
    // lower: first entry not less than the key; upper: first entry greater.
    int32_t lo = 1, hi = count + 1;
    while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        if (cmp(mid) > 0) lo = mid + 1;
        else hi = mid;
    }
    const int32_t lower = lo;
    // Equal keys run from the lower bound: whether there are any is one
    // comparison; the end of the run is searched only where it is asked for.
    *equal = lower <= count && cmp(lower) == 0;
    if (mode == 1) return *equal && lower == 1 ? 1 : lower - 1;
    if (mode == 2) return lower;
    if (mode == 3 && !*equal) return lower - 1;
    hi = count + 1;
    while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        if (cmp(mid) >= 0) lo = mid + 1;
        else hi = mid;
    }
    const int32_t upper = lo;
    return mode == 3 ? upper - 1 : upper;
}

bool Tree::search(const int32_t* key, int32_t n, int32_t upperMode, int32_t leafMode, bool wholePath, bool walkRun,
                  const char* who, int32_t* leafUsed, int32_t* entry)
{
    if (w(kRoot) == 0) return false;
    std::vector<int32_t> words;
    int32_t node = w(kRoot);
    bool matchedAbove = false;
    // The root shown in place gives the height too: its level word is the
    // one height() reads.
    NodeCells root;
    const bool rootShown = w(kKeyWords) <= kScratchKey && store_.view(node, w(kNodeWords) + 2, root);
    const int32_t h = rootShown ? root[1] : height();
    // Shown into one place, not copied: a NodeCells is 33 words.
    NodeCells shown;
    auto cellsOf = [&](int32_t l) -> const NodeCells& {
        if (rootShown && l == h) return root;
        nodeWords(node, words, who, shown);
        return shown;
    };
    for (int32_t l = h; l >= 2; --l) {
        const int32_t s = S(l);
        const NodeCells& in = cellsOf(l);
        bool eq = false;
        const int32_t i = findInNode(in, s, key, n, upperMode, &eq);
        matchedAbove = matchedAbove || eq;
        if (i == 0) {
            startPositions();
            return false;
        }
        if (wholePath) setCursor(l, node, 3 + (i - 1) * s);
        node = in[2 + (i - 1) * s + s - 1];
    }
    const int32_t E = S(1);
    const NodeCells& in = cellsOf(1);
    bool eq = false;
    int32_t i = findInNode(in, E, key, n, leafMode, &eq);
    setCursor(1, node, 3 + (i - 1) * E);
    // Only the leaf's count and the entry found are handed out: the leaf
    // is not copied.
    auto deliver = [&](const NodeCells& leaf) {
        if (leafUsed) *leafUsed = leaf[0];
        if (entry)
            for (int32_t k = 0; k < E; ++k) entry[k] = leaf[curPos(1) - 1 + k];
    };
    if (eq) {
        deliver(in);
        return true;
    }
    if (!walkRun || !matchedAbove) return false;
    // The equal run begins in a later leaf than the one the upper levels named.
    for (int32_t passed = 1;; ++passed) {
        node = nextNode(node);
        if (node == 0) stop(who, 2);
        load(node, words, who);
        NodeCells loaded;
        loaded.cell[0] = words.data();
        loaded.C = int32_t(words.size());
        i = findInNode(loaded, E, key, n, 2, &eq);
        if (eq) {
            setCursor(1, node, 3 + (i - 1) * E);
            if (wholePath) carryUp(2, passed);
            deliver(loaded);
            return true;
        }
    }
}

void Tree::carryUp(int32_t level, int32_t passed)
{
    const int32_t h = height();
    for (int32_t l = level; passed > 0 && l <= h; ++l) {
        int32_t crossed = 0;
        move(l, passed, &crossed);
        passed = crossed;
    }
}

int32_t Tree::move(int32_t l, int32_t n, int32_t* crossed)
{
    *crossed = 0;
    if (w(kRoot) == 0) return 0;
    if (curNode(l) == 0) startPositions();
    const int32_t s = S(l);
    std::vector<int32_t> words;
    int32_t node = curNode(l);
    int32_t idx = (curPos(l) - 3) / s + 1;
    // Only the nodes' counts are read: in place where the store shows them.
    int32_t count = nodeWords(node, words, "K2LPOS")[0] / s;
    int32_t moved = 0;
    if (n >= 0) {
        for (;;) {
            if (idx > count) {
                const int32_t next = nextNode(node);
                if (next <= 0) break;
                node = next;
                idx = 1;
                ++*crossed;
                count = nodeWords(node, words, "K2LPOS")[0] / s;
                continue;
            }
            if (n == 0) break;
            const int32_t step = std::min(n, count + 1 - idx);
            idx += step;
            n -= step;
            moved += step;
        }
        if (count == 0) {
            if (const int32_t prev = prevNode(node); prev > 0) {
                node = prev;
                idx = nodeWords(node, words, "K2LPOS")[0] / s + 1;
            }
        }
    } else {
        int32_t m = -n;
        idx = std::min(idx, count + 1);
        while (m > 0) {
            if (idx - 1 >= m) {
                idx -= m;
                moved -= m;
                break;
            }
            moved -= idx - 1;
            m -= idx - 1;
            idx = 1;
            const int32_t prev = prevNode(node);
            if (prev <= 0) break;
            node = prev;
            idx = nodeWords(node, words, "K2LPOS")[0] / s + 1;
            ++*crossed;
        }
    }
    setCursor(l, node, 3 + (idx - 1) * s);
    return moved;
}

int32_t Tree::startPositions()
{
    if (w(kRoot) == 0) return 1;
    int32_t node = w(kRoot);
    const int32_t K = w(kKeyWords);
    for (int32_t l = height(); l >= 1; --l) {
        setCursor(l, node, 3);
        if (l > 1 && !store_.read(node, 3 + K, 1, &node)) stop(names_.spos, 1);
    }
    return 0;
}

void Tree::rightmostPath()
{
    std::vector<int32_t> words;
    int32_t node = w(kRoot);
    for (int32_t l = height(); l >= 1; --l) {
        const int32_t s = S(l);
        load(node, words, names_.ins);
        const int32_t count = words[0] / s;
        if (l == 1) {
            setCursor(1, node, 3 + count * s);
        } else {
            setCursor(l, node, 3 + (count - 1) * s);
            node = words[size_t(2 + count * s - 1)];
        }
    }
}

int32_t Tree::readAtCursor(int32_t* entry, int32_t* leafUsed)
{
    if (w(kRoot) == 0) return 2;
    if (curNode(1) == 0) startPositions();
    const int32_t E = S(1);
    std::vector<int32_t> words;
    // The leaf is read in place where the store shows it.
    NodeCells leaf = nodeWords(curNode(1), words, names_.get);
    if ((curPos(1) - 3) / E + 1 > leaf[0] / E) {
        int32_t crossed = 0;
        move(1, 0, &crossed);
        leaf = nodeWords(curNode(1), words, names_.get);
        if ((curPos(1) - 3) / E + 1 > leaf[0] / E) return 1;
    }
    // A count beyond the node's words (damage) must not take the entry
    // from beyond them.
    if (curPos(1) < 3 || curPos(1) - 1 + E > w(kNodeWords) + 2) stop(names_.get, 1);
    for (int32_t k = 0; k < E; ++k) entry[k] = leaf[curPos(1) - 1 + k];
    if (leafUsed) *leafUsed = leaf[0];
    return 0;
}

bool Tree::atCursor(const int32_t* key, int32_t n, bool before, int32_t* node, int32_t* pos, NodeCells* leaf)
{
    const int32_t E = S(1), K = w(kKeyWords), N = w(kNodeWords), type = w(kKeyType);
    if (w(kRoot) == 0 || curNode(1) <= 0 || K > kScratchKey || E < 1 || (curPos(1) - 3) % E != 0) return false;
    const auto count = [&](const NodeCells& c) { return std::clamp(c[0], 0, N) / E; };
    std::array<int32_t, kScratchKey> scratch;
    const auto cmp = [&](const NodeCells& c, int32_t at) {
        return compareKey(type, K, key, n, c.run(2 + (at - 1) * E, K, scratch.data()), prefixBlanks_);
    };
    int32_t at = curNode(1);
    if (!store_.view(at, N + 2, *leaf)) return false;
    int32_t i = (curPos(1) - 3) / E + 1 - (before ? 1 : 0);
    // The entry before the cursor's first one ends the leaf before it.
    if (i == 0) {
        at = prevNode(at);
        if (at <= 0 || !store_.view(at, N + 2, *leaf)) return false;
        i = count(*leaf);
    }
    if (i < 1 || i > count(*leaf) || cmp(*leaf, i) != 0) return false;
    // The first of its equals: the entry before it, in this leaf or the one
    // before, holds a lower key.
    if (i >= 2) {
        if (cmp(*leaf, i - 1) <= 0) return false;
    } else if (const int32_t prev = prevNode(at); prev > 0) {
        NodeCells earlier;
        if (!store_.view(prev, N + 2, earlier) || count(earlier) < 1 || cmp(earlier, count(earlier)) <= 0) return false;
    }
    *node = at;
    *pos = 3 + (i - 1) * E;
    return true;
}

int32_t Tree::get(const int32_t* key, int32_t count, int32_t* entry)
{
    if (w(kMode) == kOut) return 2;
    if (count < 0) return 5;
    if (count == 0) {
        int32_t leafUsed = 0;
        const int32_t r = readAtCursor(entry, &leafUsed);
        if (r != 0) return r == 1 ? 9 : 10;
        stepPast(leafUsed);
        return 0;
    }
    const int32_t type = w(kKeyType), K = w(kKeyWords);
    // Most keys are a few words: padded on the stack, not in a new vector.
    std::array<int32_t, 16> small;
    std::vector<int32_t> large;
    int32_t* full = small.data();
    if (K + 1 > int32_t(small.size())) {
        large.resize(size_t(K) + 1);
        full = large.data();
    }
    full[K] = 0;
    padKey(type, K, key, count, full);
    const int32_t n = prefixBlanks_ ? count : fullUnits(type, K);
    // Keys asked for in their order (a redraw of many figures), or the key
    // just read asked for again, are found at the cursor the last get left,
    // without a search from the root.
    int32_t node = 0, pos = 0;
    NodeCells leaf;
    if (atCursor(full, n, false, &node, &pos, &leaf) || atCursor(full, n, true, &node, &pos, &leaf)) {
        for (int32_t k = 0; k < S(1); ++k) entry[k] = leaf[pos - 1 + k];
        setCursor(1, node, pos);
        stepPast(leaf[0]);
        return 0;
    }
    // The search ends on the entry, in the leaf it has just read.
    int32_t leafUsed = 0;
    if (!search(full, n, 1, 2, false, true, names_.get, &leafUsed, entry)) return 11;
    stepPast(leafUsed);
    return 0;
}

void Tree::stepPast(int32_t leafUsed)
{
    const int32_t E = S(1);
    if ((curPos(1) - 3) / E + 1 < leafUsed / E) {
        setCursor(1, curNode(1), curPos(1) + E);
        return;
    }
    int32_t crossed = 0;
    move(1, 1, &crossed);
}

int32_t Tree::planInsert(int32_t* cellsNeeded)
{
    const int32_t cpn = cellsPerNode();
    if (w(kRoot) == 0) {
        *cellsNeeded = cpn + 1;
        return store_.canTake(cpn + 1) ? 0 : 6;
    }
    const int32_t h = height(), N = w(kNodeWords);
    std::vector<int32_t> words;
    int32_t need = 0;
    // Only the nodes' counts are read: in place where the store shows them.
    for (int32_t l = 1; l <= h; ++l) {
        const int32_t s = S(l);
        if (nodeWords(curNode(l), words, names_.ins)[0] + s <= N) break;
        if (const int32_t next = nextNode(curNode(l)); next > 0) {
            if (nodeWords(next, words, names_.ins)[0] + s <= N) break;
        }
        need += cpn;
        if (l == h) {
            // A new root must hold two entries and stay within the height limit.
            if (h + 1 > w(kHeightLimit) || N / (w(kKeyWords) + 1) < 2) return 7;
            need += cpn + 1;
        }
    }
    *cellsNeeded = need;
    return store_.canTake(need) ? 0 : 6;
}

void Tree::updateKey(int32_t l, bool nextOfPath, const int32_t* key)
{
    if (l >= height()) return;
    const int32_t s = S(l + 1), K = w(kKeyWords);
    std::vector<int32_t> words;
    int32_t node = curNode(l + 1);
    int32_t idx = (curPos(l + 1) - 3) / s + 1;
    load(node, words, names_.ins);
    bool upNext = false;
    if (nextOfPath) {
        if (idx < words[0] / s) {
            ++idx;
        } else {
            node = nextNode(node);
            if (node <= 0) stop("K2iinS", 2);
            idx = 1;
            upNext = true;
        }
    }
    if (!store_.write(node, 3 + (idx - 1) * s, K, key)) stop(names_.ins, 1);
    if (idx == 1) updateKey(l + 1, upNext, key);
}

int32_t Tree::insertAt(int32_t l, const int32_t* entry, int32_t* used)
{
    const int32_t s = S(l), N = w(kNodeWords), K = w(kKeyWords), n = N + 2;
    const int32_t node = curNode(l);
    const int32_t idx = (curPos(l) - 3) / s + 1;
    // The node with the entry (n + s), its partner (n + s), the entries of
    // both (2N + s) and the key handed up (K + 1): on the stack for most
    // trees, as there is one insertion per put.
    const size_t need = 2 * size_t(n + s) + size_t(2 * N + s) + size_t(K + 1);
    std::array<int32_t, kScratchWords> onStack;
    std::vector<int32_t> onHeap;
    int32_t* words = onStack.data();
    if (need > onStack.size()) {
        onHeap.resize(need);
        words = onHeap.data();
    }
    int32_t* partner = words + n + s;
    int32_t* all = partner + n + s;
    int32_t* pending = all + 2 * N + s;
    load(node, words, names_.ins);
    const int32_t count = words[0] / s;
    // A count or cursor beyond the node's words (damage) must not move words from beyond them.
    if (words[0] < 0 || words[0] > N || idx < 1 || idx > count + 1) stop(names_.ins, 1);
    int32_t* gap = words + 2 + (idx - 1) * s;
    if (words[0] + s <= N) {
        std::copy_backward(gap, words + 2 + words[0], words + 2 + words[0] + s);
        std::copy_n(entry, s, gap);
        words[0] += s;
        if (!store_.write(node, 1, words[0] + 2, words)) stop(names_.ins, 1);
        setCursor(l, node, 3 + (idx - 1) * s);
        if (used) *used = words[0];
        if (idx == 1) updateKey(l, false, entry);
        return 0;
    }
    const int32_t h = height();
    // Full: share with the next node when it has room, else with a new one.
    int32_t next = nextNode(node);
    if (next > 0) {
        load(next, partner, names_.ins);
        if (partner[0] + s > N) next = 0;
    }
    const bool fresh = next == 0;
    if (fresh) {
        next = store_.newNodeAfter(lastCell(node), cellsPerNode());
        if (next == 0) return 6;
        std::fill_n(partner, n, 0);
        partner[1] = l;
    }
    if (partner[0] < 0) stop(names_.ins, 1);
    int32_t* end = std::copy(words + 2, gap, all);
    end = std::copy_n(entry, s, end);
    end = std::copy(gap, words + 2 + count * s, end);
    end = std::copy_n(partner + 2, partner[0], end);
    const int32_t size = int32_t(end - all);
    const int32_t total = size / s;
    const int32_t keep = total / 2;
    words[0] = keep * s;
    std::copy_n(all, keep * s, words + 2);
    partner[0] = (total - keep) * s;
    std::copy(all + keep * s, end, partner + 2);
    if (!store_.write(node, 1, words[0] + 2, words)) stop(names_.ins, 1);
    if (!store_.write(next, 1, partner[0] + 2, partner)) stop(names_.ins, 1);
    if (idx <= keep) setCursor(l, node, 3 + (idx - 1) * s);
    else setCursor(l, next, 3 + (idx - keep - 1) * s);
    if (used) *used = idx <= keep ? words[0] : partner[0];

    if (idx == 1) updateKey(l, false, entry);
    const int32_t* partnerKey = partner + 2;
    if (!fresh) {
        updateKey(l, true, partnerKey);
        return 0;
    }
    std::copy_n(partnerKey, K, pending);
    pending[K] = next;
    if (l == h) {
        newRoot(pending);
        return 0;
    }
    const int32_t upper = curPos(l + 1) + (K + 1);
    const int32_t saveNode = curNode(l), savePos = curPos(l);
    setCursor(l + 1, curNode(l + 1), upper);
    const int32_t r = insertAt(l + 1, pending);
    setCursor(l, saveNode, savePos);
    return r;
}

void Tree::newRoot(const int32_t* pending)
{
    const int32_t old = w(kRoot), h = height(), K = w(kKeyWords);
    const int32_t root = store_.newLevel(cellsPerNode());
    if (root == 0) stop("K2CMID", 1);
    std::vector<int32_t> words(size_t(w(kNodeWords) + 2), 0);
    words[0] = 2 * (K + 1);
    words[1] = h + 1;
    if (!store_.read(old, 3, K, words.data() + 2)) stop("K2CMID", 2);
    words[size_t(2 + K)] = old;
    std::copy_n(pending, K + 1, words.begin() + 3 + K);
    store(root, words, "K2CMID");
    w(kRoot) = root;
    setCursor(h + 1, root, 3 + (K + 1));
}

int32_t Tree::put(const int32_t* key, int32_t count, int32_t* entry, int32_t disposition)
{
    if (w(kMode) == kIn) return 1;
    if (disposition < 0) return 4;
    if (count <= 0) return 5;
    const int32_t type = w(kKeyType), K = w(kKeyWords), E = w(kEntryWords);
    padKey(type, K, key, count, entry);
    int32_t crossed = 0;
    const bool loading = w(kAccess) == 0 && w(kMode) == kOut;
    if (w(kRoot) != 0) {
        if (loading) {
            rightmostPath();
        } else {
            const int32_t n = fullUnits(type, K);
            // An entry rewritten just after it was read (a redraw's get and
            // put of a figure's record) is where the cursor left it.
            int32_t node = 0, pos = 0;
            NodeCells leaf;
            if (disposition == kOver &&
                (atCursor(entry, n, true, &node, &pos, &leaf) || atCursor(entry, n, false, &node, &pos, &leaf))) {
                if (!store_.write(node, pos, E, entry)) return 6;
                setCursor(1, node, pos);
                stepPast(leaf[0]);
                return 0;
            }
            int32_t leafUsed = 0;
            const bool found = disposition == kInto ? search(entry, n, 3, 4, true, false, names_.ins, &leafUsed)
                                                    : search(entry, n, 1, 2, true, true, names_.ins, &leafUsed);
            if (found && disposition == kTo) {
                move(1, 1, &crossed);
                return 8;
            }
            if (found && disposition == kOver) {
                if (!store_.write(curNode(1), curPos(1), E, entry)) return 6;
                stepPast(leafUsed);
                return 0;
            }
        }
    }
    int32_t cells = 0;
    if (const int32_t r = planInsert(&cells); r != 0) return r;
    if (w(kRoot) == 0) {
        const int32_t root = store_.newLevel(cellsPerNode());
        if (root == 0) return 6;
        const int32_t head[2] = {0, 1};
        if (!store_.write(root, 1, 2, head)) stop("K2CMID", 2);
        w(kRoot) = root;
        setCursor(1, root, 3);
    }
    int32_t leafUsed = 0;
    if (const int32_t r = insertAt(1, entry, &leafUsed); r != 0) return r;
    ++w(kEntries);
    // Past the new entry: the leaf it went into is known.
    stepPast(leafUsed);
    return 0;
}

int32_t Tree::fill(const int32_t* entries, int32_t count)
{
    if (w(kMode) == kIn) return 1;
    if (w(kRoot) != 0 || count < 0) return 12;
    if (count == 0) return 0;
    const int32_t type = w(kKeyType), K = w(kKeyWords), E = S(1), N = w(kNodeWords);
    const int32_t units = fullUnits(type, K);
    for (int32_t i = 1; i < count; ++i)
        if (compareKey(type, K, entries + size_t(i) * E, units, entries + size_t(i - 1) * E, false) <= 0) return 12;
    // The shape first: nodes per level, refused before any cell is taken.
    int32_t height = 0, cells = 0;
    for (int32_t n = count, l = 1;; ++l) {
        const int32_t per = N / S(l);
        if (per < 1 || (n > 1 && l > 1 && per < 2)) return 7;
        const int32_t nodes = (n + per - 1) / per;
        cells += nodes * cellsPerNode() + 1;
        height = l;
        if (nodes == 1) break;
        n = nodes;
    }
    if (height > w(kHeightLimit)) return 7;
    if (!store_.canTake(cells)) return 6;
    std::vector<int32_t> firstNodes;  // each built level's first node, to give back on failure
    auto giveBack = [&] {
        for (const int32_t first : firstNodes) store_.freeLevel(first);
        return 6;
    };
    // Each level's entries: the level below's first keys with its nodes.
    std::vector<int32_t> level(entries, entries + size_t(count) * E), above, words;
    for (int32_t l = 1; l <= height; ++l) {
        const int32_t s = S(l), per = N / s, n = int32_t(level.size()) / s;
        above.clear();
        int32_t node = 0;
        for (int32_t first = 0; first < n; first += per) {
            node = node == 0 ? store_.newLevel(cellsPerNode()) : store_.newNodeAfter(lastCell(node), cellsPerNode());
            if (node == 0) return giveBack();
            if (first == 0) firstNodes.push_back(node);
            const int32_t take = std::min(per, n - first);
            words.assign(size_t(2), 0);
            words[0] = take * s;
            words[1] = l;
            words.insert(words.end(), level.begin() + std::ptrdiff_t(first) * s,
                         level.begin() + std::ptrdiff_t(first + take) * s);
            if (!store_.write(node, 1, words[0] + 2, words.data())) return giveBack();
            above.insert(above.end(), words.begin() + 2, words.begin() + 2 + K);
            above.push_back(node);
        }
        level.swap(above);
    }
    w(kRoot) = level[size_t(K)];
    w(kEntries) += count;
    rightmostPath();
    return 0;
}

void Tree::deleteAt(int32_t l)
{
    const int32_t s = S(l), h = height(), K = w(kKeyWords);
    const int32_t n = w(kNodeWords) + 2;
    // Most nodes are changed on the stack: no allocation per deletion.
    std::array<int32_t, kSmallNode> small;
    std::vector<int32_t> large;
    if (n > kSmallNode) large.resize(size_t(n));
    int32_t* words = n > kSmallNode ? large.data() : small.data();
    const int32_t node = curNode(l);
    const int32_t idx = (curPos(l) - 3) / s + 1;
    load(node, words, names_.del);
    // A count beyond the node's words (damage) must not move words from beyond them.
    if (words[0] > n - 2 || idx > words[0] / s || idx < 1) stop(names_.del, 1);
    std::copy(words + 2 + idx * s, words + n, words + 2 + (idx - 1) * s);
    words[0] -= s;
    if (words[0] > 0) {
        if (!store_.write(node, 1, words[0] + 2, words)) stop(names_.del, 1);
        if (idx == 1) updateKey(l, false, words + 2);
        if (l == h && h > 1 && words[0] == s) {
            // A root with a single child gives way to that child, and on down
            // while the new root has a single child too: nodes are never
            // merged, so a lone child can hold one entry, and a root left with
            // one would later leave a lone leaf with no neighbour to step to.
            int32_t root = node;
            for (int32_t top = h; top > 1 && words[0] == S(top); --top) {
                const int32_t child = words[size_t(2 + K)];
                store_.freeLevel(root);
                curNode(top) = 0;
                root = child;
                if (top - 1 > 1) load(root, words, names_.del);
            }
            w(kRoot) = root;
        }
        return;
    }
    if (node == w(kRoot)) {
        store_.freeLevel(node);
        w(kRoot) = 0;
        std::fill(b_ + kCursor - 1, b_ + kCursor + 3, 0);
        return;
    }
    const int32_t next = nextNode(node), prev = prevNode(node);
    if (next <= 0 && prev <= 0) {
        // The only node of a level below a root of one entry, as trees written
        // before roots were collapsed all the way down can hold: the level
        // goes whole, and the emptied nodes above go with it.
        store_.freeLevel(node);
        curNode(l) = 0;
        deleteAt(l + 1);
        return;
    }
    if (l == 1) {
        if (next > 0) {
            setCursor(1, next, 3);
        } else {
            load(prev, words, names_.del);
            setCursor(1, prev, 3 + words[0]);
        }
    }
    store_.freeNode(node, cellsPerNode());
    deleteAt(l + 1);
}

int32_t Tree::findLastRead(int32_t* entry)
{
    if (w(kRoot) == 0) return 10;
    int32_t crossed = 0;
    move(1, -1, &crossed);
    if (const int32_t r = readAtCursor(entry); r != 0) return r == 1 ? 9 : 10;
    const int32_t node = curNode(1), pos = curPos(1);
    const int32_t type = w(kKeyType), K = w(kKeyWords);
    if (!search(entry, fullUnits(type, K), 1, 2, true, true, names_.lastRead)) stop(names_.lastRead, 2);
    // Walk the path forward to the entry that was read among its equals.
    while (curNode(1) != node || curPos(1) != pos) {
        if (move(1, 1, &crossed) == 0 && crossed == 0) stop(names_.lastRead, 1);
        carryUp(2, crossed);
    }
    return 0;
}

int32_t Tree::del(const int32_t* key, int32_t count, int32_t* entry)
{
    if (w(kMode) == kIn) return 3;
    if (count < 0) return 5;
    if (count > 0) {
        const int32_t type = w(kKeyType), K = w(kKeyWords);
        // Padded on the stack, as get pads.
        std::array<int32_t, 16> small;
        std::vector<int32_t> large;
        int32_t* full = small.data();
        if (K + 1 > int32_t(small.size())) {
            large.resize(size_t(K) + 1);
            full = large.data();
        }
        full[K] = 0;
        padKey(type, K, key, count, full);
        const int32_t n = prefixBlanks_ ? count : fullUnits(type, K);
        if (!search(full, n, 1, 2, true, true, names_.del)) return 11;
        if (readAtCursor(entry) != 0) stop(names_.del, 1);
    } else if (const int32_t r = findLastRead(entry); r != 0) {
        return r;
    }
    deleteAt(1);
    --w(kEntries);
    return 0;
}

int32_t Tree::delAscending(const int32_t* keys, int32_t count, int32_t n, int32_t* entries, uint8_t* taken)
{
    if (w(kMode) == kIn) return 3;
    if (count <= 0 || n < 0) return 5;
    std::fill(taken, taken + n, uint8_t{0});
    const int32_t type = w(kKeyType), K = w(kKeyWords), E = S(1), N = w(kNodeWords);
    std::vector<int32_t> full(size_t(K) + 1, 0);
    const int32_t units = prefixBlanks_ ? count : fullUnits(type, K);
    // The cursor's whole path was set by a search of this call, and the
    // leaf it names has kept entries since: a deletion in a leaf that
    // keeps entries changes no position above it.
    bool onPath = false;
    for (int32_t i = 0; i < n; ++i) {
        padKey(type, K, keys + int64_t{i} * count, count, full.data());
        int32_t* entry = entries + int64_t{i} * E;
        int32_t used = 0;
        bool found = false;
        NodeCells leaf;
        if (onPath && K <= kScratchKey && store_.view(curNode(1), N + 2, leaf)) {
            // Inside the leaf's keys (above its first, not above its last),
            // the key's first equal lies in it or nowhere.
            const int32_t held = std::clamp(leaf[0], 0, N) / E;
            bool eq = false;
            const int32_t at = findInNode(leaf, E, full.data(), units, 2, &eq);
            if (at >= 2 && at <= held) {
                if (!eq) continue;
                setCursor(1, curNode(1), 3 + (at - 1) * E);
                for (int32_t k = 0; k < E; ++k) entry[k] = leaf[2 + (at - 1) * E + k];
                used = leaf[0];
                found = true;
            }
        }
        if (!found) {
            onPath = false;
            if (!search(full.data(), units, 1, 2, true, true, names_.del, &used, entry)) continue;
        }
        deleteAt(1);
        --w(kEntries);
        taken[i] = 1;
        onPath = used > E;
    }
    return 0;
}

int32_t Tree::rewriteLast(const int32_t* entry)
{
    if (w(kRoot) == 0) return 0;
    int32_t crossed = 0;
    move(1, -1, &crossed);
    std::vector<int32_t> scratch(size_t(w(kEntryWords)));
    if (readAtCursor(scratch.data()) != 0) return 0;
    if (!store_.write(curNode(1), curPos(1), w(kEntryWords), entry)) return 6;
    move(1, 1, &crossed);
    return 0;
}

void Tree::deleteAll()
{
    if (w(kRoot) != 0) {
        int32_t node = w(kRoot);
        const int32_t K = w(kKeyWords);
        for (int32_t l = height(); l >= 1; --l) {
            int32_t child = 0;
            if (l > 1 && !store_.read(node, 3 + K, 1, &child)) stop(names_.adel, 2);
            store_.freeLevel(node);
            node = child;
        }
    }
    w(kRoot) = 0;
    w(kEntries) = 0;
    w(kStatus) = 0;
    std::fill(b_ + kCursor - 1, b_ + kCursor + 3, 0);
}

int32_t Tree::firstLeaf()
{
    int32_t node = w(kRoot);
    if (node == 0) return 0;
    const int32_t K = w(kKeyWords);
    for (int32_t l = height(); l > 1; --l)
        if (!store_.read(node, 3 + K, 1, &node)) stop(names_.count, 2);
    return node;
}

int32_t Tree::countEntries()
{
    std::vector<int32_t> words;
    int64_t used = 0;
    for (int32_t node = firstLeaf(); node > 0; node = nextNode(node)) {
        if (!readNode(node, words)) stop(names_.count, 3);
        used += words[0];
    }
    return int32_t(used / w(kEntryWords));
}

int32_t Tree::checkOrder()
{
    const int32_t type = w(kKeyType), K = w(kKeyWords), E = w(kEntryWords);
    std::vector<int32_t> words, previous;
    const int32_t n = fullUnits(type, K);
    for (int32_t node = firstLeaf(); node > 0; node = nextNode(node)) {
        int32_t head[2];
        if (!store_.read(node, 1, 2, head)) stop("K2KCHK", 1);
        if (head[0] > 10000) return kv::fail(2);
        if (!readNode(node, words)) stop("K2KCHK", 1);
        for (int32_t i = 0; i < words[0] / E; ++i) {
            const int32_t* key = words.data() + 2 + size_t(i) * E;
            if (!previous.empty() && compareKey(type, K, key, n, previous.data(), false) < 0) return kv::fail(1);
            previous.assign(key, key + K);
        }
    }
    return 0;
}

}  // namespace kv::keys
