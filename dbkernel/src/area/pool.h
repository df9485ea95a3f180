// Internal view of an area: the descriptor words and the cell words of the
// caller's array, with the checks every item routine makes.
//
// Invariants
//  - A cell is never-used, in use or free. Free cells form a last-freed-first-out
//    list through cell word 1 (minus the next cell's index, 0 at the end); the
//    descriptor's word 7 holds minus the first one.
//  - Cells of chained and tree items are linked through cell words 1 (next) and
//    2 (previous); an in-use chained cell has a non-negative word 1.
//  - A tree root keeps its depth in cell word 4 and the last cell of its chain
//    in cell word 5 (0 = the root itself).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv::area {

enum Kind : int32_t { kFixed = 1, kChained = 2, kTree = 3 };

// Codes reported before a misuse stop.
enum StopCode : int32_t {
    kBadItem = 1,       // item not positive, or a cell could not be added
    kBadKind = 2,       // kind unknown or not supported by the routine
    kNotInUse = 3,      // the item is free
    kBadPosition = 5,   // position not positive, or past a fixed cell
};

// Reports `name` and `code` and ends the process; stores code in azerr first.
[[noreturn]] void stop(const char* name, int32_t code);

struct Pool {
    int32_t* desc;
    int32_t* area;

    int32_t cellSize() const { return desc[3]; }
    int32_t kind() const { return desc[4]; }
    int32_t dataPerCell() const { return desc[3] - 2; }   // F of chained and tree cells

    int32_t& word(int32_t cell, int32_t k) const {
        return area[static_cast<std::ptrdiff_t>(cell) + k - 2];
    }
    int32_t next(int32_t cell) const { return word(cell, 1); }
    int32_t prev(int32_t cell) const { return word(cell, 2); }
    int32_t available() const { return desc[1] + desc[2]; }

    // 0 when no cell is left (descriptor unchanged).
    int32_t take() const;
    // Puts one cell on the free list.
    void release(int32_t cell) const;
    // Adds a cell after `cell` in its chain; 0 when none is left.
    int32_t addAfter(int32_t cell) const;
    // Frees `cell` and the rest of its chain, cutting it off its predecessor.
    void releaseChain(int32_t cell, const char* name) const;

    // Stops unless the item may be used: positive, not the free-list head,
    // of a known kind and, for linked kinds, not marked free.
    void checkItem(const char* name, int32_t item) const;
    void checkKind(const char* name, bool supported) const;
};

// Cursor over the data words of a chain: cell and 0-based offset in it.
struct ChainCursor {
    int32_t cell = 0;
    int32_t offset = 0;
};

// The cell of the chain that holds position p, 0 when the chain is shorter.
ChainCursor chainAt(const Pool& pool, int32_t item, int32_t p);
// Number of cells in the chain from item on.
int32_t chainLength(const Pool& pool, int32_t item);

// Reads and writes by position for every kind, as the exported routines do,
// but returning statuses instead of taking the routine name from the caller.
int32_t readWords(const Pool& pool, const char* name, int32_t item, int32_t p, int32_t n,
                  int32_t* words);
int32_t writeWords(const Pool& pool, const char* name, int32_t item, int32_t p, int32_t n,
                   const int32_t* words);
void moveWords(const Pool& pool, const char* name, int32_t item, int32_t p, int32_t n, int32_t d);

}  // namespace kv::area
