// The walk that the 2D projection (aegp) and the 3D view expansion (ae3gmm)
// run over a stream: the main loop, the level stack and the kinds both
// handle alike (brackets, composite curves, 68 records, polyhedra, point
// members, texture frames, elements in the 2D form). Each walker supplies
// element() for its own kind table and close() for its own level kinds.
//
// Invariants
//  - Levels belong to the call that opened them: a call closes only levels
//    above the stack's top at its entry, and a failing call drops them.
//  - Every element lies inside the innermost open level of the call and
//    inside the input; every level's end lies inside its parent's.
//  - The output cursor never passes out + capacity.
#pragma once
#include "db/projection.h"
#include "db/transform.h"
#include "expand_internal.h"

namespace kv::eval {

enum LevelKind : int32_t {
    kLevelBracket = 1,
    kLevelComposite,
    kLevelPolyhedron,
    kLevelSet,
    kLevelScreenUnion,
    kLevelPiece,
    kLevelSourceText,
};

constexpr double kIdentityFrame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

struct WalkInput {
    const double* frame;
    double d;
    const DepthRange* range;
    ViewOptions options;
    double scale;
    const double* in;
    int32_t length;
    double* out;
    int32_t capacity;
};

template <class Derived, class Stack, int32_t N>
class ViewWalk {
public:
    ViewWalk(const WalkInput& w, Stack& stack, const char* levelName)
        : w_(w), stack_(stack), level_(levelName), p_(w.in), inEnd_(w.in + std::max(w.length, 0)), o_(w.out),
          oEnd_(w.out + std::max(w.capacity, 0)), tol_(tolerance()), tol2_(tol_ * tol_)
    {
    }

    int32_t run(int32_t* outLength)
    {
        kv::WorkLevel level(level_);
        base_ = stack_.top;
        Derived& self = static_cast<Derived&>(*this);
        for (;;) {
            while (stack_.top > base_ && p_ >= stack_.inputEnd[stack_.top]) {
                if (const int32_t s = self.close(stack_.kind[stack_.top], stack_.outputStart[stack_.top]))
                    return failed(s);
                --stack_.top;
            }
            if (p_ >= inEnd_) break;
            if (!fits(p_, limit())) return failed(2);
            const int32_t code = codeOf(p_);
            if (code == kMarker999) {
                keepEdge_ = true;
                p_ += countOf(p_) + 1;
                continue;
            }
            if (code < 1 || code >= EC::TableLimit) return failed(2);
            if (const int32_t s = self.element(code, countOf(p_))) return failed(s);
        }
        int32_t len = static_cast<int32_t>(o_ - w_.out);
        if (!drawn_) evalHooks().a8DropEmptyLevels(w_.out, len, w_.out, &len);
        *outLength = len;
        return 0;
    }

protected:
    static constexpr int32_t kMarker999 = 999;

    int32_t failed(int32_t s)
    {
        stack_.top = base_;
        return kv::fail(s);
    }
    const double* limit() const { return stack_.top > base_ ? stack_.inputEnd[stack_.top] : inEnd_; }
    int64_t room() const { return oEnd_ - o_; }
    int32_t roomInt() const { return static_cast<int32_t>(std::min<int64_t>(room(), INT32_MAX)); }
    bool put(const double* w, int64_t n)
    {
        if (n < 0 || n > room()) return false;
        if (n > 0) std::memmove(o_, w, sizeof(double) * static_cast<size_t>(n));
        o_ += n;
        return true;
    }
    int32_t open(const double* end, double* start, int32_t kind)
    {
        if (end > limit()) return 2;
        if (stack_.top + 1 >= N) return 3;
        ++stack_.top;
        stack_.inputEnd[stack_.top] = end;
        stack_.outputStart[stack_.top] = start;
        stack_.kind[stack_.top] = kind;
        return 0;
    }
    // Copies the element; counts as drawn when `drawn`.
    int32_t copy(int32_t k, bool drawn)
    {
        if (!put(p_, int64_t{k} + 1)) return 1;
        p_ += int64_t{k} + 1;
        drawn_ = drawn_ || drawn;
        return 0;
    }

    // ---- kinds both walkers handle alike ----

    // The kinds both kind tables number and handle alike: copies (1),
    // attribute records (10), texture frames (11), point members (9),
    // attribute brackets (13, 14), composite curves (22), containers whose
    // header goes (30), polyhedra (34) and 68 records (68).
    int32_t sharedKind(int32_t kind, int32_t k)
    {
        switch (kind) {
        case 10: return copy(k, false);
        case 11: return textureFrame(k);
        case 9: return pointMember(k);
        case 13:
        case 14: return bracket(k);
        case 22: return enter(k, 1, kLevelComposite);
        case 30: ++p_; return 0;
        case 34: return polyhedron(k);
        case 68: return enter(k, 2, kLevelPiece);
        default: return copy(k, true);
        }
    }

    // Closing a screen-dependent union: its record counts what it holds.
    void closeScreenUnion(double* start)
    {
        if (aeExpandTextFlag == 0) kv::db::setHeaderCount(start, static_cast<int32_t>(o_ - start - 1));
        inUnion_ = false;
    }

    // An element through its expander, written at the output cursor.
    template <class F>
    int32_t expand(int32_t k, F f)
    {
        int32_t len = 0;
        if (const int32_t s = f(o_, roomInt(), &len)) return s;
        o_ += len;
        drawn_ = drawn_ || len > 0;
        p_ += int64_t{k} + 1;
        return 0;
    }

    // A face through its expander (aemen or ae3m), with the polyhedron's
    // scratch list and the keep-edge flag.
    template <class F>
    int32_t face(int32_t k, F faceExpander)
    {
        int32_t len = 0, used = 0;
        double* scratch = scratch_ ? scratch_ + scratchUsed_ : nullptr;
        if (const int32_t s = faceExpander(inPolyhedron_ ? 1 : 0, w_.frame, w_.d, w_.range, p_, o_, roomInt(), &len,
                                           scratch, scratchRoom_ - scratchUsed_, &used, keepEdge_ ? 1 : 0))
            return s;
        scratchUsed_ += used;
        o_ += len;
        drawn_ = drawn_ || len > 0;
        p_ += int64_t{k} + 1;
        return 0;
    }

    // Closing a polyhedron: its section segments become faces through the
    // section writer (ae3dan or its 2D form).
    template <class F>
    int32_t closePolyhedron(F sectionWriter)
    {
        if (scratchUsed_ > 0) {
            int32_t w = 0;
            if (const int32_t s = sectionWriter(w_.options.projection, w_.d, w_.range, scratch_, scratchUsed_, o_,
                                                roomInt(), &w))
                return s;
            o_ += w;
            drawn_ = drawn_ || w > 0;
        }
        scratchUsed_ = 0;
        inPolyhedron_ = false;
        return 0;
    }

    // A walker of the same kind over other words (unions, lifted 2D
    // elements, dimension extensions).
    Derived nested(const double* in, int32_t length, double* out, int32_t capacity) const
    {
        WalkInput w = w_;
        w.in = in;
        w.length = length;
        w.out = out;
        w.capacity = capacity;
        return Derived(w);
    }

    // Attribute push and pull: alone (count 0, or another count than the
    // bracket form: copied whole), or a bracket level over its attribute
    // words.
    int32_t bracket(int32_t k)
    {
        if (k != 1) return copy(k, false);
        const int32_t n = lowInt(p_ + 1);
        if (n < 0) return 2;
        double* start = o_;
        if (const int32_t s = open(p_ + int64_t{n} + 2, start, kLevelBracket)) return s;
        if (!put(p_, 2)) return 1;
        p_ += 2;
        return 0;
    }
    // Closing a bracket: its word 1 counts the output words after it.
    void closeBracket(double* start) { kv::db::setLowInt(start + 1, static_cast<int32_t>(o_ - start - 2)); }

    // A container whose header and head words are copied and whose contents
    // are walked (composite curves, sets, 68 records).
    int32_t enter(int32_t k, int32_t head, int32_t kind)
    {
        if (k < head - 1) return 2;
        if (const int32_t s = open(p_ + int64_t{k} + 1, o_, kind)) return s;
        if (!put(p_, head)) return 1;
        p_ += head;
        return 0;
    }

    // A polyhedron: a level over its members without record; when word 1
    // is an attribute push the level ends before the last pull among the
    // members, so that the section faces written at the close stay inside
    // that bracket. The scratch list is taken at the first polyhedron.
    int32_t polyhedron(int32_t k)
    {
        const double* end = p_ + int64_t{k} + 1;
        const double* levelEnd = end;
        if (k >= 1 && codeOf(p_ + 1) == EC::AttrPush) {
            for (const double* q = p_ + 1; q < end; q += countOf(q) + 1) {
                if (!fits(q, end)) return 2;
                if (codeOf(q) == EC::AttrPull) levelEnd = q;
            }
        }
        if (scratch_ == nullptr) {
            double* s = nullptr;
            if (!takeDoubles(w_.capacity, &s)) return 10;
            scratch_ = s;
            scratchRoom_ = std::max(w_.capacity, 1);
        }
        if (const int32_t s = open(levelEnd, o_, kLevelPolyhedron)) return s;
        inPolyhedron_ = true;
        ++p_;
        return 0;
    }

    // Point member (100): its placement frame in view coordinates.
    int32_t pointMember(int32_t k)
    {
        if (k < 13) return copy(k, true);
        double* start = o_;
        if (const int32_t s = copy(k, true)) return s;
        frameToView(w_.frame, p_ - k - 1 + 2, start + 2);
        return 0;
    }
    // Texture coordinates (83): the point to its view triple, the three
    // vectors turned; does not count as drawn.
    int32_t textureFrame(int32_t k)
    {
        if (k < 15) return copy(k, false);
        double* start = o_;
        const double* e = p_;
        if (const int32_t s = copy(k, false)) return s;
        if (const int32_t s = aeProjectPoints3(3, w_.options.projection, w_.frame, w_.d, e + 4, 1, start + 4)) return s;
        m_a6tr3v(w_.frame, e + 7, 3, start + 7);
        return 0;
    }

    // A 2D scale-dependent union (10129): its payload scaled about the
    // anchor (words 2-3, depth 0) by 1 / scale behind a copy of its header.
    int32_t scaled2dUnion(int32_t k)
    {
        if (w_.scale == 0) return 9;
        if (k < 3) return 2;
        if (room() < int64_t{k} + 1) return 1;
        const double centre[4] = {p_[2], p_[3], 0, 1 / w_.scale};
        o_[0] = p_[0];
        a7Scale(centre, p_ + 1, k, o_ + 1);
        o_ += int64_t{k} + 1;
        p_ += int64_t{k} + 1;
        drawn_ = true;
        return 0;
    }

    // Any other 2D element: lifted into the plane z = 0 and walked by a
    // nested call; when either fails the element contributes nothing.
    template <class Nested>
    int32_t lifted(int32_t k, Nested nested)
    {
        const double* e = p_;
        p_ += int64_t{k} + 1;
        kv::WorkLevel level(level_);
        double* form = nullptr;
        const int64_t words = 2 * int64_t{k} + 2;
        if (!takeDoubles(words, &form)) return 10;
        int32_t w = 0;
        if (a7Transform2d(kIdentityFrame, e, k + 1, form, static_cast<int32_t>(words), &w) != 0) return 0;
        int32_t len = 0;
        if (nested(form, w, o_, roomInt(), &len) != 0) return 0;
        o_ += len;
        drawn_ = true;
        return 0;
    }

    // Closing a composite curve: no member removes the header; one member
    // keeps it (closed only when stored closed and its ends meet); several
    // are split into runs wherever a member does not start where the last
    // one ended. dim 2 for the 2D form, 3 for view streams.
    int32_t closeComposite(double* start, int32_t dim)
    {
        const int32_t plane = dim == 2 ? EC::Plane2D : 0;
        const int32_t arc = plane + EC::Arc;
        const bool storedClosed = codeOf(start) == EC::ClosedCompositeCurve;
        auto startPoint = [&](const double* m) -> const double* { return countOf(m) >= dim ? m + 1 : nullptr; };
        auto endPoint = [&](const double* m) -> const double* {
            const int32_t k = countOf(m);
            if (codeOf(m) == arc && k >= 2 * dim) return m + 1 + dim;
            return k >= dim ? m + 1 + k - dim : nullptr;
        };
        auto meet = [&](const double* a, const double* b) {
            if (!a || !b) return true;  // a record without points does not part a run
            return (dim == 2 ? dist2d2(a, b) : dist3d2(a, b)) <= tol2_;
        };
        int32_t members = 0;
        for (const double* m = start + 1; m < o_; m += countOf(m) + 1) ++members;
        if (members == 0) {
            o_ = start;
            return 0;
        }
        const int64_t span = o_ - start;
        if (members == 1) {
            const double* m = start + 1;
            const bool closed = storedClosed && meet(endPoint(m), startPoint(m));
            putHeader(start, plane + (closed ? EC::ClosedCompositeCurve : EC::CompositeCurve),
                      static_cast<int32_t>(span - 1));
            return 0;
        }
        kv::WorkLevel level(level_);
        double* copy = nullptr;
        if (!takeDoubles(span, &copy)) return 10;
        std::memcpy(copy, start, sizeof(double) * static_cast<size_t>(span));
        const double* end = copy + span;
        o_ = start;
        double* run = nullptr;
        bool cut = false;
        const double* first = copy + 1;
        const double* previousEnd = nullptr;
        for (const double* m = copy + 1; m < end; m += countOf(m) + 1) {
            if (run == nullptr || !meet(previousEnd, startPoint(m))) {
                if (run != nullptr) {
                    putHeader(run, plane + EC::CompositeCurve, static_cast<int32_t>(o_ - run - 1));
                    cut = true;
                }
                if (room() < 1) return 1;
                run = o_++;
            }
            if (!put(m, countOf(m) + 1)) return 1;
            if (const double* e = endPoint(m)) previousEnd = e;
        }
        const bool closed = storedClosed && !cut && meet(previousEnd, startPoint(first));
        putHeader(run, plane + (closed ? EC::ClosedCompositeCurve : EC::CompositeCurve),
                  static_cast<int32_t>(o_ - run - 1));
        return 0;
    }

    // A union (49, 129) starts with its anchor, a point record of three
    // values.
    bool anchored(int32_t k) const
    {
        return k >= 4 && codeOf(p_ + 1) == EC::Point && countOf(p_ + 1) == 3;
    }

    // A source text (154) is skipped when its vectors, as the screen shows
    // them, have no length or are parallel.
    bool sourceTextVisible(const double* a2, const double* b2) const
    {
        return a2[0] * a2[0] + a2[1] * a2[1] > tol2_ && b2[0] * b2[0] + b2[1] * b2[1] > tol2_ &&
               std::fabs(a2[0] * b2[1] - a2[1] * b2[0]) > tol2_;
    }

    WalkInput w_;
    Stack& stack_;
    const char* level_;
    int32_t base_ = -1;
    const double* p_;
    const double* inEnd_;
    double* o_;
    double* oEnd_;
    double tol_, tol2_;
    bool drawn_ = false;
    bool keepEdge_ = false;
    bool inPolyhedron_ = false;
    double* scratch_ = nullptr;
    int32_t scratchRoom_ = 0;
    int32_t scratchUsed_ = 0;
    bool inUnion_ = false;
    double anchor_[3] = {0, 0, 0};
};

}  // namespace kv::eval
