// Removal of texture coordinates: one copying pass driven by the layouts of
// the kind tables, converting the textured point lists on the way.
//
// Invariants
//  - The write position never passes the read position (every conversion
//    shrinks or keeps its element), so the output may be the input.
//  - Nothing is read beyond the input words or written beyond them.
#include <algorithm>
#include <cstring>

#include "db/kindtables.h"
#include "db/simplify.h"
#include "db/stream.h"
#include "hlwaz/status.h"
#include "../figure/layoutwalk.h"
#include "../figure/nested_internal.h"

namespace kv::db {
namespace {

constexpr int32_t kMaxLevels = 16;

// Code and words kept of words read per point, or false for other codes.
bool conversion(int32_t code, bool strip, int32_t& target, int32_t& keep, int32_t& read)
{
    const int32_t kind = kindOf(code), d = dimOf(code);
    const int32_t flat = is2DCode(code) ? EC::Plane2D : 0;
    switch (kind) {
    case EC::TexturedLoop: target = EC::ClosedPolyline; keep = d; read = d + 2; break;
    case EC::TexturedLoopVec:
        target = strip ? EC::ClosedPolyline : EC::ClosedPolylineVec;
        keep = strip ? d : 2 * d;
        read = 2 * d + 2;
        break;
    case EC::OpenPolylineVec: case EC::ClosedPolylineVec:
        if (!strip) return false;
        target = kind == EC::OpenPolylineVec ? EC::OpenPolyline : EC::ClosedPolyline;
        keep = d;
        read = 2 * d;
        break;
    default: return false;
    }
    target += flat;
    return true;
}

class Simplifier {
public:
    Simplifier(bool strip, const double* in, int64_t n, double* out)
        : strip_(strip), in_(in), n_(n), out_(out, n), t_(*a7KindTables())
    {
    }

    int32_t run()
    {
        int64_t p = 0;
        for (;;) {
            if (depth_ == 0) {
                if (p >= n_) return 0;
                if (const int32_t r = element(p, n_)) return r;
                continue;
            }
            Level& l = stack_[depth_ - 1];
            if (l.item > l.last || p >= l.end) {
                if (p < l.end) out_.put(in_ + p, l.end - p);
                p = l.end;
                *out_.at(l.outStart) = makeHeaderKeepingTag(out_.at(l.outStart), l.code,
                                                           static_cast<int32_t>(out_.size() - l.outStart - 1));
                --depth_;
                if (depth_ > 0) nestedDone(stack_[depth_ - 1]);
                continue;
            }
            if (const int32_t r = step(l, p)) return r;
        }
    }

    int64_t size() const { return out_.size(); }

private:
    struct Level {
        int32_t code, dim, item, first, last, headForm, pendingType;
        int64_t end, outStart, lastRepeatAt;
        NestedLengths nested;
    };

    void nestedDone(Level& l)
    {
        l.nested.done(out_, l.outStart, l.headForm);
        if (l.pendingType == 3) ++l.item;
    }
    int32_t afterInline()
    {
        if (depth_ > 0) nestedDone(stack_[depth_ - 1]);
        return 0;
    }

    int32_t element(int64_t& p, int64_t limit)
    {
        if (!elementFits(in_, limit, p)) return 3;
        const double* h = in_ + p;
        const int32_t code = headerCode32(h);
        if (isBracketCode(code)) {
            const int64_t span = bracketSpan(h, limit - p);
            if (span < 1 || span > limit - p) return 3;
            out_.put(h, span);
            p += span;
            return afterInline();
        }
        const int64_t words = elementWords(h);
        if (isAttributeCode(code)) {
            out_.put(h, words);
            p += words;
            return afterInline();
        }
        int32_t target = 0, keep = 0, read = 0;
        if (conversion(code, strip_, target, keep, read)) {
            const int64_t points = (words - 1) / read;
            const int64_t at = out_.size();
            const double header = *h;  // read before the output may overwrite it
            out_.put(0.0);
            for (int64_t i = 0; i < points; ++i) out_.put(in_ + p + 1 + i * read, keep);
            *out_.at(at) = makeHeaderKeepingTag(&header, target, static_cast<int32_t>(out_.size() - at - 1));
            p += words;
            return afterInline();
        }
        const KindLayout k = kindLayout(code);
        if (!k.usable()) return 3;
        if (depth_ >= kMaxLevels) return 4;
        const int64_t outStart = out_.size();
        out_.put(*h);
        int64_t q = p + 1;
        if (k.headForm != 1) {
            if (words < 2) return 3;
            out_.put(in_[q]);
            ++q;
        }
        stack_[depth_++] = Level{code, dimOf(code), k.first, k.first, k.last, k.headForm, 0, p + words, outStart, -1,
                                 NestedLengths{}};
        p = q;
        return 0;
    }

    int32_t step(Level& l, int64_t& p)
    {
        const int32_t type = t_.layoutType[l.item - 1];
        const int64_t left = l.end - p;
        auto take = [&](int64_t n) {
            n = std::min(n, left);
            out_.put(in_ + p, n);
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
        case 7: case 18: ++l.item; return take(1);
        case 9: return 2;
        case 6: case 11: case 17: case 19: case 20: case 21: case 22: case 23: case 25: {
            ++l.item;
            take(1);
            if (l.item <= l.last) {
                const int32_t next = t_.layoutType[l.item - 1];
                if (a7FormatTakesWord(next)) {
                    ++l.item;
                } else if (next == 25) {
                    ++l.item;
                    take(1);
                }
            }
            return 0;
        }
        case 16: case 24:
            if (kindOf(l.code) == EC::ScreenUnion) {
                l.pendingType = 15;
                return element(p, l.end);
            }
            l.item = l.last + 1;
            return take(left);
        case 26:
            if (!elementFits(in_, l.end, p) || headerCode16(in_ + p) != EC::LineType) return 3;
            ++l.item;
            return take(elementWords(in_ + p));
        default:
            if (type < 0) return takeRepeat(l.item, l.first, type, p, l.lastRepeatAt) ? 0 : 3;
            return 3;
        }
    }

    bool strip_;
    const double* in_;
    int64_t n_;
    OutStream out_;
    const ElementKindTables& t_;
    Level stack_[kMaxLevels] = {};
    int32_t depth_ = 0;
};

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t a7Simplify(int32_t strip, const double* input, int32_t inputWords, double* output, int32_t* outWords)
{
    *outWords = 0;
    if (inputWords < 1) return kv::fail(2);
    Simplifier walk(strip != 0, input, inputWords, output);
    if (const int32_t r = walk.run()) return kv::fail(r);
    *outWords = static_cast<int32_t>(walk.size());
    return 0;
}

KV_END_C
