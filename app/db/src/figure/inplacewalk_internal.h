// The in-place layout walk shared by the walkers that change words where
// they stand (colour numbers, text angles): every element is offered to a
// visitor, attribute records among them; push and pull brackets are stepped
// over by their header and count words only, so the records they enclose
// are offered too; every other element is walked through its kind's layout
// to reach the elements nested in it.
//
// A visitor provides
//   int32_t visit(double* element, int64_t words, bool& skip)
// (attribute records are always stepped over whole after their visit; other
// elements when it sets skip). Any non-zero status ends the walk.
#pragma once
#include <cstdint>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "layoutwalk.h"

namespace kv::db {

struct VisitRules {
    int32_t maxOpen;     // open elements at most
    int32_t tooDeep;     // the status beyond them
    int32_t pastEnd;     // an element running past its container, or a bad layout
    int32_t frame;       // the status of a type-9 item
    bool unionNested;    // the rest of a screen-dependent union is elements
};

template <class V>
int32_t visitInPlace(double* s, int64_t n, V& visitor, const VisitRules& rules)
{
    struct Level {
        int32_t code, dim, item, first, last;
        int64_t end, lastRepeatAt;
    };
    const ElementKindTables& t = *a7KindTables();
    std::vector<Level> open;
    int64_t p = 0;
    auto element = [&](int64_t limit) -> int32_t {
        if (!elementFits(s, limit, p)) return rules.pastEnd;
        double* h = s + p;
        const int32_t code = headerCode16(h);
        const int64_t words = elementWords(h);
        if (isBracketCode(code)) {
            p += headerCount(h) == 1 ? 2 : 1;
            return 0;
        }
        bool skip = isAttributeCode(code);
        if (const int32_t r = visitor.visit(h, words, skip)) return r;
        if (skip || isAttributeCode(code)) {
            p += words;
            return 0;
        }
        const KindLayout k = kindLayout(code);
        if (!k.usable()) return rules.pastEnd;
        if (static_cast<int32_t>(open.size()) >= rules.maxOpen) return rules.tooDeep;
        open.push_back({code, dimOf(code), k.first, k.first, k.last, p + words, -1});
        p += k.headForm != 1 ? 2 : 1;
        return 0;
    };
    for (;;) {
        if (open.empty()) {
            if (p >= n) return 0;
            if (const int32_t r = element(n)) return r;
            continue;
        }
        Level& l = open.back();
        if (l.item > l.last || p >= l.end) {
            p = l.end;
            open.pop_back();
            continue;
        }
        const int32_t type = t.layoutType[l.item - 1];
        const int64_t left = l.end - p;
        auto take = [&](int64_t w) { p += std::min(w, left); };
        switch (type) {
        case 1: case 2: case 12: case 13: ++l.item; break;
        case 3: case 15: {
            ++l.item;
            const int64_t limit = l.end;
            if (const int32_t r = element(limit)) return r;
            break;
        }
        case 4: case 5: case 8: case 14: ++l.item; take(l.dim); break;
        case 10: ++l.item; take(2 * l.dim); break;
        case 7: case 18: ++l.item; take(1); break;
        case 9: return rules.frame;
        case 6: case 11: case 17: case 19: case 20: case 21: case 22: case 23: case 25:
            take(halfWordItems(t, l.item, l.last));
            break;
        case 16: case 24:
            if (rules.unionNested && kindOf(l.code) == EC::ScreenUnion) {
                const int64_t limit = l.end;
                if (const int32_t r = element(limit)) return r;
            } else {
                l.item = l.last + 1;
            }
            break;
        case 26: {
            if (!elementFits(s, l.end, p) || headerCode16(s + p) != EC::LineType) return rules.pastEnd;
            ++l.item;
            p += elementWords(s + p);
            break;
        }
        default:
            if (type < 0 && takeRepeat(l.item, l.first, type, p, l.lastRepeatAt)) break;
            return rules.pastEnd;
        }
    }
}

}  // namespace kv::db
