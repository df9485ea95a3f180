// The attribute stripping walk: a copy of a stream without the attribute
// records of listed kinds, at any depth, reading the nesting of each code
// from the stored-form table.
//
// Invariants
//  - Every nested part lies inside its element and every element inside the
//    part that holds it; a stream that says otherwise is refused with 2
//    before anything is read past it.
//  - A push bracket that keeps nothing is taken back out of the output, and
//    the pull of the same bracket level goes with it.
//  - A pull inside a push's enclosed words closes only a bracket opened
//    inside them: the enclosing push's level stays until its words end.
//  - Output never passes cap (OutStream).
#include <array>

#include "db/attrfilter.h"
#include "db/stream.h"
#include "hlwaz/status.h"
#include "output_internal.h"
#include "storedform_internal.h"

namespace kv::db {
namespace {

constexpr int32_t kMaxOpen = 20;

// Which attribute codes (70-99) the kind list names.
class KindSet {
public:
    KindSet(const int32_t* kinds, int32_t length)
    {
        for (int64_t i = 0; kinds && i + 1 < length;) {
            const int32_t code = kinds[i], count = kinds[i + 1];
            if (isAttributeCode(code)) has_[static_cast<size_t>(code - EC::AttrFirst)] = true;
            if (count < 0) break;
            i += 2 + 2 * int64_t{count};
        }
    }
    bool listed(int32_t code) const
    {
        return isAttributeCode(code) && has_[static_cast<size_t>(code - EC::AttrFirst)];
    }

private:
    std::array<bool, 30> has_{};
};

struct Open {
    int64_t outHead;   // output position of the header
    int64_t partEnd;   // input end of the part being walked
    int64_t elemEnd;   // input end of the element (tail words from partEnd)
    bool bracket;      // a push bracket's enclosed words
    int32_t level;     // a bracket's: its bracket level
    int32_t floor;     // bracket levels below this stay open inside the part
};

struct BracketLevel {
    bool kept;
};

class Stripper {
public:
    Stripper(const double* src, int64_t n, OutStream& out, const KindSet& kinds)
        : src_(src), n_(n), out_(out), kinds_(kinds)
    {
    }

    int32_t run()
    {
        int64_t l = 0;
        for (;;) {
            if (depth_ > 0 && l >= open_[depth_ - 1].partEnd) {
                if (const int32_t r = finish(l)) return r;
                continue;
            }
            if (l >= n_) return 0;
            const int64_t limit = depth_ > 0 ? open_[depth_ - 1].partEnd : n_;
            if (const int32_t r = element(l, limit)) return r;
        }
    }

private:
    int32_t element(int64_t& l, int64_t limit)
    {
        if (!elementFits(src_, limit, l)) return 2;
        const double* h = src_ + l;
        const int32_t code = headerCode16(h);
        if (code <= 0) return 2;
        const int64_t words = elementWords(h);
        if (code == EC::VertexPolyface) return vertexList(l, words);
        const StoredShape shape = storedShape(code);
        switch (shape.form) {
        case StoredForm::Bad:
            return 2;
        case StoredForm::Whole:
            l += words;
            return out_.put(h, words) ? 0 : 1;
        case StoredForm::Attribute:
            l += words;
            if (kinds_.listed(code)) return 0;
            return out_.put(h, words) ? 0 : 1;
        case StoredForm::Push:
            return push(l, limit);
        case StoredForm::Pull:
            return pull(l, limit);
        default:
            break;
        }
        const NestedPart part = nestedPart(shape, src_, l, l + words);
        if (!part.ok) return 2;
        if (depth_ >= kMaxOpen) return 3;
        const int64_t head = out_.size();
        if (!out_.put(h, part.first - l)) return 1;
        open_[depth_] = {head, part.end, l + words, false, 0, floor()};
        ++depth_;
        l = part.first;
        return 0;
    }

    int32_t push(int64_t& l, int64_t limit)
    {
        const double* h = src_ + l;
        const int64_t span = bracketSpan(h, limit - l);
        if (span < 1 || span > limit - l) return 2;
        if (brackets_ >= kMaxOpen) return 3;
        if (headerCount(h) != 1) {
            // A bare push encloses nothing of its own; its pull follows it.
            if (!out_.put(*h)) return 1;
            bracket_[brackets_++] = {true};
            l += span;
            return 0;
        }
        if (depth_ >= kMaxOpen) return 3;
        const int64_t head = out_.size();
        if (!out_.put(src_ + l, 2)) return 1;
        const int32_t level = brackets_;
        bracket_[brackets_++] = {false};
        open_[depth_++] = {head, l + span, l + span, true, level, brackets_};
        l += 2;
        return 0;
    }

    int32_t pull(int64_t& l, int64_t limit)
    {
        const double* h = src_ + l;
        const int64_t span = bracketSpan(h, limit - l);
        if (span < 1 || span > limit - l) return 2;
        if (brackets_ <= floor()) return 4;
        const bool kept = bracket_[--brackets_].kept;
        const int64_t end = l + span;
        if (!kept) {
            l = end;
            return 0;
        }
        if (headerCount(h) != 1) {
            l = end;
            return out_.put(*h) ? 0 : 1;
        }
        const int64_t head = out_.size();
        if (!out_.put(makeHeader(EC::AttrPull, 1)) || !out_.put(intPair(0, 0))) return 1;
        for (int64_t q = l + 2; q < end;) {
            if (!elementFits(src_, end, q)) return 2;
            const int64_t w = elementWords(src_ + q);
            if (!kinds_.listed(headerCode16(src_ + q)) && !out_.put(src_ + q, w)) return 1;
            q += w;
        }
        setLowInt(out_.at(head + 1), static_cast<int32_t>(out_.size() - head - 2));
        l = end;
        return 0;
    }

    int32_t vertexList(int64_t& l, int64_t words)
    {
        const double* h = src_ + l;
        if (words < 2) return 2;
        const int32_t kind = lowInt(h + 1), vertexWords = highInt(h + 1);
        const bool coloured = kind == EC::VertexListColour || kind == EC::VertexListVecColour;
        if (!coloured && kind != EC::VertexList && kind != EC::VertexListVec) return 2;
        if (!coloured || !kinds_.listed(EC::Colour)) {
            l += words;
            return out_.put(h, words) ? 0 : 1;
        }
        const int32_t stride = kind == EC::VertexListColour ? 4 : 7;
        if (vertexWords < 0 || vertexWords % stride != 0 || 2 + int64_t{vertexWords} > words) return 2;
        const int32_t v = vertexWords / stride;
        if (!out_.put(makeHeaderKeepingTag(h, EC::VertexPolyface, headerCount(h) - v)) ||
            !out_.put(intPair(kind - 2, vertexWords - v)))
            return 1;
        for (int32_t i = 0; i < v; ++i)
            if (!out_.put(h + 2 + int64_t{i} * stride, stride - 1)) return 1;
        const int64_t after = 2 + int64_t{vertexWords};
        if (!out_.put(h + after, words - after)) return 1;
        l += words;
        return 0;
    }

    int32_t floor() const { return depth_ > 0 ? open_[depth_ - 1].floor : 0; }

    int32_t finish(int64_t& l)
    {
        const Open o = open_[--depth_];
        if (o.bracket) {
            const int64_t kept = out_.size() - o.outHead - 2;
            if (kept == 0) {
                out_.drop(2);
            } else {
                setLowInt(out_.at(o.outHead + 1), static_cast<int32_t>(kept));
                bracket_[static_cast<size_t>(o.level)].kept = true;
            }
            l = o.partEnd;
            return 0;
        }
        if (!out_.put(src_ + o.partEnd, o.elemEnd - o.partEnd)) return 1;
        const double* h = out_.at(o.outHead);
        *out_.at(o.outHead) =
            makeHeaderKeepingTag(h, headerCode16(h), static_cast<int32_t>(out_.size() - o.outHead - 1));
        l = o.elemEnd;
        return 0;
    }

    const double* src_;
    int64_t n_;
    OutStream& out_;
    const KindSet& kinds_;
    std::array<Open, kMaxOpen> open_{};
    int32_t depth_ = 0;
    std::array<BracketLevel, kMaxOpen> bracket_{};
    int32_t brackets_ = 0;
};

}  // namespace
}  // namespace kv::db

extern "C" KV_EXPORT int32_t a7StripAttrKinds(const double* stream, int32_t n, double* out, int32_t cap, int32_t* m,
                                              const int32_t* kinds, int32_t kindsLength)
{
    using namespace kv::db;
    if (n < 0 || !stream) return kv::fail(2);
    const KindSet set(kinds, kindsLength);
    OutStream o(out, cap);
    Stripper s(stream, n, o, set);
    if (const int32_t r = s.run()) return kv::fail(r);
    *m = static_cast<int32_t>(o.size());
    return 0;
}
