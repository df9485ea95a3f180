// The layout-driven copy of a stream, element by element, shared by the
// element-set conversions and the removal of texture coordinates: brackets
// go with their attribute words, attribute records whole, elements the
// policy takes are written by it, every other element is copied item by
// item through its layout, and the counts (and nested lengths of head forms
// 2 and 4) of the elements that hold changed elements are written anew.
//
// A policy provides
//   int32_t special(const double* element, int64_t words, OutStream&, bool& handled)
//   int32_t atEnd()
#pragma once
#include <algorithm>
#include <cstdint>

#include "db/kindtables.h"
#include "db/stream.h"
#include "layoutwalk.h"
#include "nestedwalk_internal.h"
#include "nested_internal.h"
#include "output_internal.h"

namespace kv::db {

struct CopyRules {
    int32_t pastEnd;      // the status of an element running past its container
    int32_t maxLevels;    // open elements at most (up to 20)
    int32_t tooDeep;      // the status beyond them
    int32_t frameStatus;  // the status of a type-9 item; 0: its 12 words are copied
    bool unionNested;     // the rest of a screen-dependent union is elements of its own
};

struct CopyLevel {
    int32_t code, dim, item, first, last, headForm, pendingType;
    int64_t end, outStart, lastRepeatAt;
    NestedLengths nested;
};

template <class Policy>
class CopyWalker : public NestedWalk<CopyWalker<Policy>, CopyLevel, 20> {
public:
    CopyWalker(Policy& policy, const CopyRules& rules, const double* src, int64_t n, OutStream& out)
        : policy_(policy), rules_(rules), src_(src), n_(n), out_(out), t_(*a7KindTables())
    {
    }

    int32_t run() { return this->walk(n_); }

private:
    using Base = NestedWalk<CopyWalker<Policy>, CopyLevel, 20>;
    friend Base;
    using Level = CopyLevel;

    int32_t atEnd() { return policy_.atEnd(); }
    bool levelDone(const Level& l, int64_t p) const { return l.item > l.last || p >= l.end; }
    int32_t close(Level& l, int64_t& p)
    {
        if (p < l.end && !out_.put(src_ + p, l.end - p)) return 1;  // words the layout does not name
        p = l.end;
        *out_.at(l.outStart) =
            makeHeaderKeepingTag(out_.at(l.outStart), l.code, static_cast<int32_t>(out_.size() - l.outStart - 1));
        return 0;
    }
    void nestedDone(Level& l)
    {
        l.nested.done(out_, l.outStart, l.headForm);
        if (l.pendingType == 3) ++l.item;
    }

    int32_t element(int64_t& p, int64_t limit)
    {
        if (!elementFits(src_, limit, p)) return rules_.pastEnd;
        const double* h = src_ + p;
        const int32_t code = headerCode32(h);
        if (isBracketCode(code)) {
            const int64_t span = bracketSpan(h, limit - p);
            if (span < 1 || span > limit - p) return rules_.pastEnd;
            if (!out_.put(h, span)) return 1;
            p += span;
            return this->afterInline();
        }
        const int64_t words = elementWords(h);
        bool handled = isAttributeCode(code);
        if (handled) {
            if (!out_.put(h, words)) return 1;
        } else if (const int32_t r = policy_.special(h, words, out_, handled)) {
            return r;
        }
        if (handled) {
            p += words;
            return this->afterInline();
        }
        const KindLayout k = kindLayout(code);
        if (!k.usable()) return 3;
        if (this->full(rules_.maxLevels)) return rules_.tooDeep;
        const int64_t outStart = out_.size();
        if (!out_.put(*h)) return 1;
        int64_t q = p + 1;
        if (k.headForm != 1) {
            if (words < 2) return 3;
            if (!out_.put(src_[q])) return 1;
            ++q;
        }
        this->open(Level{code, dimOf(code), k.first, k.first, k.last, k.headForm, 0, p + words, outStart, -1, {}});
        p = q;
        return 0;
    }

    int32_t step(Level& l, int64_t& p)
    {
        const int32_t type = t_.layoutType[l.item - 1];
        const int64_t left = l.end - p;
        auto take = [&](int64_t n) -> int32_t {
            n = std::min(n, left);
            if (!out_.put(src_ + p, n)) return 1;
            p += n;
            return 0;
        };
        switch (type) {
        case 1: case 2: case 12: case 13: ++l.item; return 0;
        case 3: case 15:
            l.pendingType = type;
            return element(p, l.end);
        case 4: case 5: case 8: case 14: ++l.item; return take(l.dim);
        case 10: ++l.item; return take(2 * l.dim);
        case 9:
            if (rules_.frameStatus != 0) return rules_.frameStatus;
            ++l.item;
            return take(12);
        case 7: case 18: ++l.item; return take(1);
        case 6: case 11: case 17: case 19: case 20: case 21: case 22: case 23: case 25: {
            ++l.item;
            if (const int32_t r = take(1)) return r;
            if (l.item <= l.last) {
                const int32_t next = t_.layoutType[l.item - 1];
                if (halfWordType(next)) {
                    ++l.item;
                } else if (next == 25) {
                    ++l.item;
                    return take(1);
                }
            }
            return 0;
        }
        case 16: case 24:
            if (rules_.unionNested && kindOf(l.code) == EC::ScreenUnion) {
                l.pendingType = 15;
                return element(p, l.end);
            }
            l.item = l.last + 1;
            return take(left);
        case 26:
            if (!elementFits(src_, l.end, p)) return rules_.pastEnd;
            if (headerCode16(src_ + p) != EC::LineType) return 3;
            ++l.item;
            return take(elementWords(src_ + p));
        default:
            if (type < 0) return takeRepeat(l.item, l.first, type, p, l.lastRepeatAt) ? 0 : 3;
            return 3;
        }
    }

    Policy& policy_;
    CopyRules rules_;
    const double* src_;
    int64_t n_;
    OutStream& out_;
    const ElementKindTables& t_;
};

}  // namespace kv::db
