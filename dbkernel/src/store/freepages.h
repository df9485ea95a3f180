// The free pages of a master file during one close: the free list its page 1
// names, handed out before the end of the file grows, and the list the close
// commits with its page 1.
//
// Invariants
//  - Before page 1 is written, only pages that the committed state names
//    neither as data nor as a free-list page are handed out or written: the
//    committed list's entries other than its own list pages, and pages past
//    the end of the file (never into the data a file keeps behind its pages).
//  - A list that does not hold together is never handed out from; the close
//    then commits a list of its own making.
//  - No page number is listed twice.
#pragma once
#include <cstdint>
#include <vector>

#include "store/kernel.h"

namespace kv::store {

class FreePages {
public:
    // Reads the list named by pool block 5 words 3 (count) and 7 (first
    // list page) of a master's page 1; pool block 5 word 6 is the page after
    // the file's pages, of which filePages are on disk. New pages go after
    // the file's fileBytes, past what it keeps behind its pages. A list that
    // does not hold together is dropped. I/O failures are reported.
    Io read(int32_t file, const int32_t* pool, int64_t filePages, int64_t fileBytes = 0);

    // Whether the file holds every page its allocator counts (else no list
    // is read, and no page taken for free).
    bool sound() const { return sound_; }
    // Whether the list read holds no page (or was dropped).
    bool empty() const { return safe_.empty() && listPages_.empty(); }
    // Whether the list names a page marked in `named` (indexed by page).
    bool listsAnyOf(const std::vector<uint8_t>& named) const;
    // Forgets the list: nothing of it is handed out or written back.
    void drop();

    // A page to write: the lowest safe free page, else the next page after
    // the end of the file.
    int32_t draw();
    // The page after the file's last page.
    int32_t end() const { return end_; }
    // Whether the committed state leaves the page free: a listed free page
    // not handed out, or a page past the end of the file.
    bool isSafe(int32_t page) const;

    // The free pages no close would need to look at again: the safe pages
    // not handed out and the committed list's own pages (free once the new
    // list is committed). Sorted.
    std::vector<int32_t> leftover() const;

    // Writes the list of `pages` (sorted, unique, each after page 1 and
    // before end()) into list pages drawn from the safe pages in it or
    // after the end, which then belong to it. Sets *head (0 when empty) and
    // *count for pool block 5 words 7 and 3.
    Io write(int32_t file, std::vector<int32_t> pages, int32_t* head, int32_t* count);

private:
    bool sound_ = false;
    int32_t end_ = 2, committedEnd_ = 2;
    std::vector<int32_t> safe_;        // descending: the lowest is drawn first
    std::vector<int32_t> listPages_;   // the committed list's own pages
};

}  // namespace kv::store
