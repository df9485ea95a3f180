// Key-index tree: a B+-tree of fixed-length entries kept in ascending key
// order, whose nodes are runs of cells of a chain, one chain per level. The
// same algorithms serve the indexes in database cells (m_k2*) and the keyed
// lists in caller areas (m_k0*); only the cell store differs.
//
// Invariants
//  - Within a level the entries run in ascending key order across the nodes;
//    the key of an entry above level 1 equals the first key of its child.
//  - Only the root may be empty, and an empty root is removed at once.
//  - The root's level word is the height and never exceeds block word 15; an
//    insertion that would need a higher root is refused before any node is
//    split, so no entry ever becomes unreachable.
//  - The cursor of each level names (node, word position); positions one past
//    a node's last entry are allowed and are moved on before use.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace kv::keys {

// A node's words where they lie: word j is word j % C of cell j / C. Only
// the cells the node's words lie in are set: a node is shown on every step
// of a search, and clearing the rest each time cost more than the search.
struct NodeCells {
    static constexpr int32_t kMaxCells = 32;
    std::array<const int32_t*, kMaxCells> cell;
    int32_t C = 0;
    int32_t operator[](int32_t j) const { return cell[std::size_t(j / C)][j % C]; }
    void copyTo(int32_t n, int32_t* out) const
    {
        for (int32_t k = 0; k * C < n; ++k)
            std::copy_n(cell[std::size_t(k)], std::min(C, n - k * C), out + std::size_t(k) * std::size_t(C));
    }
    // k words from word j: in place when they lie in one cell, else copied
    // into scratch.
    const int32_t* run(int32_t j, int32_t k, int32_t* scratch) const
    {
        const int32_t* at = cell[std::size_t(j / C)] + j % C;
        if (j % C + k <= C) return at;
        for (int32_t i = 0; i < k; ++i) scratch[i] = (*this)[j + i];
        return scratch;
    }
};

// Where the nodes live. Cells are chained through link words (next, previous);
// node words are the data words of a node's cells, C per cell.
class NodeStore {
public:
    virtual ~NodeStore() = default;
    virtual int32_t dataPerCell() const = 0;
    // n words from data position pos of the chain starting at cell; false on a short read.
    virtual bool read(int32_t cell, int32_t pos, int32_t n, int32_t* out) = 0;
    virtual bool write(int32_t cell, int32_t pos, int32_t n, const int32_t* in) = 0;
    // The first n data words of the chain at cell where the store can show
    // them in place (see NodeCells), checked as read checks them; false when
    // they must be read. Valid until the store is next changed.
    virtual bool view(int32_t, int32_t, NodeCells&) { return false; }
    virtual int32_t next(int32_t cell) = 0;      // <= 0: none
    virtual int32_t prev(int32_t cell) = 0;      // <= 0: none
    virtual bool isLevelHead(int32_t cell) = 0;  // the head cell before a level's first node
    // A new level of one node of `cells` cells; its first node cell, 0 when none can be had.
    virtual int32_t newLevel(int32_t cells) = 0;
    // `cells` new cells chained after `last`; the first of them, 0 when none can
    // be had (the cells already chained are given back).
    int32_t newNodeAfter(int32_t last, int32_t cells)
    {
        int32_t c = last, first = 0;
        for (int32_t i = 0; i < cells; ++i) {
            const int32_t added = chainCellAfter(c);
            if (added == 0) {
                if (first != 0) freeNode(first, i);
                return 0;
            }
            if (first == 0) first = added;
            c = added;
        }
        return first;
    }
    void freeNode(int32_t node, int32_t cells)
    {
        int32_t c = node;
        for (int32_t i = 0; i < cells && c > 0; ++i) {
            const int32_t following = next(c);
            releaseCell(c);
            c = following;
        }
    }
    virtual void freeLevel(int32_t firstNode) = 0;
    // One new cell chained after `cell`; 0 when none can be had.
    virtual int32_t chainCellAfter(int32_t cell) = 0;
    // Unchains and frees one cell.
    virtual void releaseCell(int32_t cell) = 0;
    // Whether `cells` more cells can be had (checked before an insertion).
    virtual bool canTake(int32_t /*cells*/) { return true; }
};

// A node that cannot be read or written, or whose words do not fit the
// tree, ends the operation with the internal-failure stop; under
// refusingKeys (the indexes in a database's cells, whose nodes a damaged
// file hands over) it is the database's damage instead (kv::store::damaged)
// and the entry returns the stop's code, the tree as far as it got.
struct KeyRefusal {
    int32_t code;
};
extern int32_t gKeyRefusalDepth;
struct KeyRefusalScope {
    KeyRefusalScope() { ++gKeyRefusalDepth; }
    ~KeyRefusalScope() { --gKeyRefusalDepth; }
    KeyRefusalScope(const KeyRefusalScope&) = delete;
    KeyRefusalScope& operator=(const KeyRefusalScope&) = delete;
};
template <class R, class F>
R refusingKeys(F&& body)
{
    KeyRefusalScope scope;
    try {
        return body();
    } catch (const KeyRefusal& r) {
        if (gKeyRefusalDepth > 1) throw;
        if constexpr (!std::is_void_v<R>) return static_cast<R>(r.code);
    }
}

// Names reported with the internal-failure stop.
struct StopNames {
    const char* find;
    const char* get;
    const char* del;
    const char* ins;
    const char* lastRead;
    const char* adel;
    const char* spos;
    const char* count;
};

// Block word numbers (1-based).
enum BlockWord : int32_t {
    kLength = 1,
    kReserve = 2,
    kAccess = 3,
    kMode = 4,
    kKeyType = 5,
    kKeyWords = 6,
    kEntryWords = 7,
    kCellData = 8,
    kNodeWords = 9,
    kReserve1 = 10,
    kReserveCell = 11,
    kReserve2 = 12,
    kStatus = 13,
    kRoot = 14,
    kHeightLimit = 15,
    kEntries = 16,
    kCursor = 17,
};
enum Mode : int32_t { kIn = 0, kOut = 1, kInOut = 2, kOutIn = 3 };
enum Disposition : int32_t { kTo = 0, kInto = 1, kOver = 2 };

// Pads `count` units of a key into a full key of K words.
void padKey(int32_t type, int32_t K, const void* key, int32_t count, int32_t* full);
// The number of units that make up the full key of K words.
int32_t fullUnits(int32_t type, int32_t K);
// Search key a of n units against stored key b (K words). prefixBlanks: the
// character rule that a shorter search key matches a stored key continuing
// with blanks; without it n is always the full key.
int compareKey(int32_t type, int32_t K, const int32_t* a, int32_t n, const int32_t* b, bool prefixBlanks);

// Reads a mode text: 0-3, or -1. exact: the whole text must match.
int32_t parseMode(const char* text, bool exact);
int32_t parseAccess(const char* text, bool exact);  // 0, 1 or -1
int32_t parseDisposition(const char* text);         // 0-2 or -1

// What the init entries of both kinds of tree are given for a new block.
struct BlockShape {
    int32_t length, reserveFlag, reserve1, reserve2;
    const char *access, *mode;
    int32_t keyLength, keyType, entryLength, nodeSize;
};
// Sets up a control block of that shape, as the trees in a database and in a
// caller's area alike do once the length is checked. exact: the mode and
// access texts must match whole. takeReserve takes the reserve cell (0 when
// taken) and cellData gives a cell's data words; both are asked only when
// the mode writes. 0, or the status the init fails with.
int32_t initBlock(int32_t* b, const BlockShape& shape, bool exact, const std::function<int32_t(int32_t*)>& takeReserve,
                  const std::function<int32_t()>& cellData);

class Tree {
public:
    Tree(int32_t* block, NodeStore& store, const StopNames& names, bool prefixBlanks)
        : b_(block), store_(store), names_(names), prefixBlanks_(prefixBlanks)
    {
    }

    // Operations return the statuses of the key index (0, 1-11); they do not
    // store them in the block or in azerr.
    int32_t put(const int32_t* key, int32_t count, int32_t* entry, int32_t disposition);
    int32_t get(const int32_t* key, int32_t count, int32_t* entry);
    int32_t del(const int32_t* key, int32_t count, int32_t* entry);
    // Deletes the entries of n keys (count units each, one after another in
    // keys, ascending), as del would one by one: entries gets each deleted
    // entry (E words, at i * E) and taken[i] 1, or 0 when the tree held no
    // entry of key i. A key lying in the leaf the last deletion left is
    // found there, without a search from the root. 0, or del's status.
    int32_t delAscending(const int32_t* keys, int32_t count, int32_t n, int32_t* entries, uint8_t* taken);
    int32_t rewriteLast(const int32_t* entry);
    // Fills an empty tree with count entries (E words each, keys strictly
    // ascending) level by level, nodes full: 0; 12 the tree is not empty or
    // a key is not above the one before; 7 the height limit; 6 no cell.
    // Nothing is written unless it returns 0.
    int32_t fill(const int32_t* entries, int32_t count);
    void deleteAll();
    int32_t startPositions();                                  // 0, or 1 when empty
    int32_t move(int32_t level, int32_t n, int32_t* crossed);  // entries moved (signed)
    int32_t countEntries();
    int32_t checkOrder();  // 0, 1 out of order, 2 node too large
    // Bulk read of the level-1 entries from a (node, word) position.
    int32_t firstLeaf();
    bool readNode(int32_t node, std::vector<int32_t>& words);

    int32_t& w(int32_t k) { return b_[k - 1]; }
    int32_t cellsPerNode() const;

private:
    struct Path {
        bool found = false;
    };
    int32_t S(int32_t level) const;
    int32_t& curNode(int32_t l) { return b_[kCursor - 1 + 4 * (l - 1)]; }
    int32_t& curPos(int32_t l) { return b_[kCursor + 4 * (l - 1)]; }
    void setCursor(int32_t l, int32_t node, int32_t wordPos);
    int32_t height();
    int32_t nextNode(int32_t node);
    int32_t prevNode(int32_t node);
    int32_t lastCell(int32_t node);
    void load(int32_t node, std::vector<int32_t>& words, const char* who);
    void load(int32_t node, int32_t* out, const char* who);  // the node's N + 2 words
    // A node's words in place where the store shows them, else loaded into words.
    NodeCells nodeWords(int32_t node, std::vector<int32_t>& words, const char* who);
    void nodeWords(int32_t node, std::vector<int32_t>& words, const char* who, NodeCells& in);
    void store(int32_t node, const std::vector<int32_t>& words, const char* who);
    int32_t findInNode(const NodeCells& node, int32_t s, const int32_t* key, int32_t n, int32_t mode, bool* equal);
    // When found, leafUsed gets the used words of the leaf and entry the
    // entry at the cursor (either may be null).
    bool search(const int32_t* key, int32_t n, int32_t upperMode, int32_t leafMode, bool wholePath, bool walkRun,
                const char* who, int32_t* leafUsed = nullptr, int32_t* entry = nullptr);
    void carryUp(int32_t level, int32_t nodesPassed);
    // The entry at the cursor; leafUsed, when given, gets the used words of
    // the leaf it was read from.
    int32_t readAtCursor(int32_t* entry, int32_t* leafUsed = nullptr);
    // Moves the cursor past the entry just read from a leaf of leafUsed used
    // words, reading no node unless the step leaves the leaf.
    void stepPast(int32_t leafUsed);
    // The level-1 entry at the cursor (before: the one just before it, the
    // entry last read or written) when it holds the key and the entry before
    // it in the same leaf holds a lower one, so that it is the entry a search
    // would find: true with *node and *pos (word position) set. Only a leaf
    // the store shows in place is looked at; anything else is left to a
    // search.
    bool atCursor(const int32_t* key, int32_t n, bool before, int32_t* node, int32_t* pos, NodeCells* leaf);
    int32_t planInsert(int32_t* cells);
    // Inserts the level's entry (S(level) words) at the level's cursor;
    // used, when given, gets the used words of the node the cursor is left in.
    int32_t insertAt(int32_t level, const int32_t* entry, int32_t* used = nullptr);
    // Nodes up to this many words are changed on the stack.
    static constexpr int32_t kSmallNode = 256;
    static constexpr size_t kScratchWords = 1024;
    void newRoot(const int32_t* pending);  // the key and node handed up: K + 1 words
    void updateKey(int32_t level, bool nextOfPath, const int32_t* key);
    void deleteAt(int32_t level);
    int32_t findLastRead(int32_t* entry);
    void rightmostPath();

    int32_t* b_;
    NodeStore& store_;
    const StopNames& names_;
    bool prefixBlanks_;
};

}  // namespace kv::keys
