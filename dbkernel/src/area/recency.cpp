// Two-array lists: a {first, last} header with next and prev links kept in two
// caller arrays, one element per 1-based entry; 0 means none at both ends.
//
// Invariants
//  - An entry outside the list has next and prev 0 and is neither first nor last.
#include "hlwa4/area.h"

namespace {

struct Links {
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
};

}  // namespace

KV_BEGIN_C

void m_a0ad(int32_t* header, int32_t* next, int32_t* prev, int32_t entry)
{
    Links{header, next, prev}.unlink(entry);
}

void m_a0an(int32_t* header, int32_t* next, int32_t* prev, int32_t entry)
{
    Links list{header, next, prev};
    if (list.first() == entry) return;
    if (list.holds(entry)) list.unlink(entry);
    list.next(entry) = list.first();
    list.prev(entry) = 0;
    if (list.first() != 0) list.prev(list.first()) = entry;
    else list.last() = entry;
    list.first() = entry;
}

void m_a0ao(int32_t* header, int32_t* next, int32_t* prev, int32_t entry)
{
    Links list{header, next, prev};
    if (list.last() == entry) return;
    if (list.holds(entry)) list.unlink(entry);
    list.prev(entry) = list.last();
    list.next(entry) = 0;
    if (list.last() != 0) list.next(list.last()) = entry;
    else list.first() = entry;
    list.last() = entry;
}

KV_END_C
