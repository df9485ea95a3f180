// Two-array lists: a {first, last} header with next and prev links kept in
// two caller arrays, one element per 1-based entry; 0 means none at both
// ends. Inline for the page cache, which moves a page to the front on every
// change of page.
//
// Invariants
//  - An entry outside the list has next and prev 0 and is neither first nor last.
#pragma once

#include <cstdint>

namespace kv::area {

struct RecencyLinks {
    int32_t* header;
    int32_t* nextOf;
    int32_t* prevOf;

    int32_t& first() const { return header[0]; }
    int32_t& last() const { return header[1]; }
    int32_t& next(int32_t e) const { return nextOf[e - 1]; }
    int32_t& prev(int32_t e) const { return prevOf[e - 1]; }

    bool holds(int32_t e) const { return next(e) != 0 || prev(e) != 0 || first() == e; }

    void unlink(int32_t e) const
    {
        const int32_t before = prev(e);
        const int32_t after = next(e);
        if (before != 0) next(before) = after;
        else if (first() == e) first() = after;
        if (after != 0) prev(after) = before;
        else if (last() == e) last() = before;
        next(e) = prev(e) = 0;
    }

    void moveToFront(int32_t e) const
    {
        if (first() == e) return;
        if (holds(e)) unlink(e);
        next(e) = first();
        prev(e) = 0;
        if (first() != 0) prev(first()) = e;
        else last() = e;
        first() = e;
    }

    void moveToBack(int32_t e) const
    {
        if (last() == e) return;
        if (holds(e)) unlink(e);
        prev(e) = last();
        next(e) = 0;
        if (last() != 0) next(last()) = e;
        else first() = e;
        last() = e;
    }
};

}  // namespace kv::area
