// Shared pieces of the table-driven stream walkers: the repeat step with its
// progress guard and the pairing rule of half-word items.
#pragma once
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include "db/kindtables.h"
#include "db/stream.h"

namespace kv::db {

// The factor a scaling applies to a double size value (type 18) of an
// element of code `code`. The radius and axis lengths of circles, arcs,
// ellipses and elliptic arcs carry the sense of travel in their sign, which
// a negative factor (a half turn in the plane) keeps: they take its size.
inline double sizeFactor(int32_t code, double factor)
{
    const int32_t kind = kindOf(code);
    const bool curve = kind == EC::Circle || kind == EC::Arc || kind == EC::Ellipse || kind == EC::EllipticArc;
    return curve ? std::fabs(factor) : factor;
}

// Item types that describe one 32-bit half of a word.
inline bool halfWordType(int32_t type) { return a7FormatTakesWord(type) != 0; }
// Item types that take one word and look at the next item (pairing rule).
inline bool pairingType(int32_t type) { return halfWordType(type) || type == 25; }

// A half-word item at `item`: moves past it and the partner that shares its
// word (a second half-word item, or a type-25 item, which takes one word
// more). The words taken: 1, or 2 with a type-25 partner.
inline int32_t halfWordItems(const ElementKindTables& t, int32_t& item, int32_t last)
{
    ++item;
    if (item > last) return 1;
    const int32_t next = t.layoutType[item - 1];
    if (halfWordType(next)) {
        ++item;
    } else if (next == 25) {
        ++item;
        return 2;
    }
    return 1;
}

// A repeat item -k at `item`: moves item back k places. False when the
// target lies before `first`, or when no word was taken since the last
// repeat of this element (a group that takes no words would repeat for
// ever).
inline bool takeRepeat(int32_t& item, int32_t first, int32_t type, int64_t position, int64_t& lastRepeatAt)
{
    const int32_t target = item + type;
    if (target < first || target < 1) return false;
    if (position == lastRepeatAt) return false;
    lastRepeatAt = position;
    item = target;
    return true;
}

// The data-word position of the first layout item of a kind whose type one
// of `types` is; 0 when the code has no kind or the kind no such item.
inline int32_t firstItemPosition(int32_t code, std::initializer_list<int32_t> types)
{
    const int32_t slot = a7CodeIndex(code);
    if (slot == 0) return 0;
    LayoutPositionWalk walk(*a7KindTables(), slot);
    LayoutStep step{};
    while (walk.next(step))
        for (const int32_t t : types)
            if (step.type == t) return step.position;
    return 0;
}

}  // namespace kv::db
